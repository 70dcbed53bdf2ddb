/*
 * Checks how an Application keeps services: one per type, found by that type, and released newest
 * first after the shutdown systems have run. Named writes a line to a journal when it is built and
 * when it is destroyed, so the order can be compared as a list. The second test nests two
 * applications to show that their services are separate and that Application::Current follows the
 * inner one only while it lives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"

namespace {

using engine::Application;

// Writes its name into a shared journal when it starts and when it goes, and looks itself up
// while going (a service is no longer found once its shutdown began).
struct Journal {
    std::vector<std::string> lines;
};

// Each N makes a different type, so one template supplies several services that do not collide.
template <int N>
struct Named {
    Named(Journal& journal, Application& app, std::string name) : journal(journal), app(app), name(std::move(name)) {
        journal.lines.push_back("start " + this->name);
    }
    // Named without arguments means this same instantiation, so the service asks for its own type
    // while it is being destroyed.
    ~Named() { journal.lines.push_back("stop " + name + (app.Service<Named>() ? " (still found)" : "")); }
    Journal& journal;
    Application& app;
    std::string name;
};

TEST(ServicesTest, ServicesAreFoundByTypeAndGoNewestFirstBeforeTheScenes) {
    // Declared outside the application's scope, because the services write their last lines while
    // the application is destroyed.
    Journal journal;
    {
        Application app;
        EXPECT_EQ(app.Service<Named<1>>(), nullptr);
        auto& first = app.AddService(std::make_shared<Named<1>>(journal, app, "first"));
        auto& second = app.AddService(std::make_shared<Named<2>>(journal, app, "second"));
        app.AddService(std::make_shared<Named<3>>(journal, app, "third"));
        EXPECT_EQ(app.Service<Named<1>>(), &first);
        EXPECT_EQ(app.Service<Named<2>>(), &second);
        EXPECT_EQ(app.SharedService<Named<2>>().get(), &second);
        app.AddSystem(engine::FramePhase::Shutdown, [&] { journal.lines.push_back("shutdown systems"); });
        app.Step(1.0f / 60.0f);
        // Only the three start lines are present: an ordinary frame does not run the Shutdown
        // phase.
        EXPECT_EQ(journal.lines.size(), 3u);
    }
    const std::vector<std::string> expected = {"start first",      "start second", "start third", "shutdown systems",
                                               "stop third",       "stop second",  "stop first"};
    EXPECT_EQ(journal.lines, expected);
}

TEST(ServicesTest, EachApplicationHasItsOwnAndASecondOfOneTypeIsRefused) {
    Journal journal;
    Application outer;
    auto& mine = outer.AddService(std::make_shared<Named<1>>(journal, outer, "outer"));
    {
        Application inner;
        EXPECT_EQ(inner.Service<Named<1>>(), nullptr);
        EXPECT_EQ(Application::Current()->Service<Named<1>>(), nullptr);
    }
    // Destroying the inner application makes the outer one current again, with its service still
    // in place.
    EXPECT_EQ(Application::Current()->Service<Named<1>>(), &mine);
    EXPECT_THROW(outer.AddService(std::make_shared<Named<1>>(journal, outer, "again")), std::logic_error);
    // An empty pointer is refused with the same exception as a duplicate, and its type stays
    // unregistered.
    EXPECT_THROW(outer.AddService(std::shared_ptr<Named<2>>()), std::logic_error);
    EXPECT_EQ(outer.Service<Named<1>>(), &mine);
    EXPECT_EQ(outer.Service<Named<2>>(), nullptr);
}

}  // namespace
