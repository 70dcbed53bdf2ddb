/*
 * Drives a loopback redirect listener with real HTTP requests, an HTTP client taking the browser's
 * part. Each listener is opened with the state it should expect, started with a time limit and a
 * callback, and stopped at the end. The browser side gets a status and a page, while the callback
 * gets the code or an error, and the tests check both sides.
 */
#include "platform/signin/RedirectListener.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

#include <httplib.h>

namespace {

using platform::signin::RedirectListener;

// The kind is compared just for failures, so its value in the successful row has no effect.
struct Answer {
    const char* what;
    std::string path;
    int status;
    std::string page;  // a part of the page the browser is shown
    engine::ErrorKind kind;
    std::string result;  // the code, or the error's text
    bool ok;
};

// A browser comes back with each kind of answer: the page it is shown, and what the sign-in is
// handed (once, whatever the browser asks for first).
TEST(RedirectListenerTest, EachRedirectIsAnsweredAndHandedOverOnce) {
    // The first path holds the code as c%2F1 and the expected result is c/1, so the code must be
    // handed over with its URL escapes decoded.
    const Answer answers[] = {
        {"a code", "/?state=s1&code=c%2F1&scope=openid", 200, "Signed in.", engine::ErrorKind::Invalid, "c/1", true},
        {"a refusal", "/?state=s1&error=access_denied", 200, "Sign-in cancelled.", engine::ErrorKind::Refused,
         "Google sign-in: access_denied", false},
        {"another sign-in's state", "/?state=s2&code=c1", 400, "not for this sign-in", engine::ErrorKind::Invalid,
         "the redirect carried another sign-in's state", false},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.what);
        auto listener = RedirectListener::Open("s1");
        ASSERT_TRUE(listener) << listener.error().text;
        std::promise<engine::Result<std::string>> handed;
        int calls = 0;
        (*listener)->Start(std::chrono::seconds(60), [&](engine::Result<std::string> got) {
            // Setting a promise twice throws, so just the first call sets it; a second one is
            // still counted and fails the check after Stop.
            if (++calls == 1) handed.set_value(std::move(got));
        });
        httplib::Client browser("127.0.0.1", (*listener)->port());
        // The icon request must get its 404 without using up the one hand-over, or the real
        // redirect after it would find the sign-in already answered.
        const auto icon = browser.Get("/favicon.ico");
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->status, 404);
        EXPECT_NE(icon->body.find("Not here."), std::string::npos);
        const auto page = browser.Get(a.path);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, a.status);
        EXPECT_NE(page->body.find(a.page), std::string::npos) << page->body;

        const engine::Result<std::string> got = handed.get_future().get();
        EXPECT_EQ(got.ok(), a.ok);
        if (got) {
            EXPECT_EQ(*got, a.result);
        } else {
            EXPECT_EQ(got.error().kind, a.kind);
            EXPECT_EQ(got.error().text, a.result);
        }
        (*listener)->Stop();
        EXPECT_EQ(calls, 1);
    }
}

TEST(RedirectListenerTest, NoAnswerInTimeIsUnavailableAndAStoppedListenerHandsNothingOver) {
    auto late = RedirectListener::Open("s1");
    ASSERT_TRUE(late);
    std::promise<engine::Result<std::string>> handed;
    (*late)->Start(std::chrono::seconds(0), [&](engine::Result<std::string> got) { handed.set_value(std::move(got)); });
    // With a limit of zero seconds this get returns through the timeout path, without a request
    // and without a real wait.
    const auto got = handed.get_future().get();
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().kind, engine::ErrorKind::Unavailable);
    EXPECT_EQ(got.error().text, "no answer came from the browser in time");
    (*late)->Stop();

    auto stopped = RedirectListener::Open("s1");
    ASSERT_TRUE(stopped);
    bool called = false;
    (*stopped)->Start(std::chrono::seconds(60), [&](engine::Result<std::string>) { called = true; });
    // The port is noted while the listener runs, as the request after Stop has to go to that same
    // address.
    const int port = (*stopped)->port();
    (*stopped)->Stop();
    EXPECT_FALSE(called);
    httplib::Client browser("127.0.0.1", port);
    // State and code are both right for this listener, so a failed request can't be put down to a
    // bad redirect.
    EXPECT_FALSE(browser.Get("/?state=s1&code=c1")) << "nothing listens once it is stopped";
    EXPECT_FALSE(called);
}

}  // namespace
