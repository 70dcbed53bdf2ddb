/*
 * Runs WebRequest against HTTP, raw TCP and TLS servers started inside the tests, and checks what
 * a caller sees of each answer, failure or cancellation. A test usually hands its request to Run,
 * which starts the Send coroutine on the host component and steps the application until that
 * coroutine has copied its findings into an Outcome. The coroutine frame owns the request, so the
 * request ends with the routine and only the Outcome is left to assert on. Tests whose server
 * stays silent start Send themselves, because Run would wait for an answer, and the abort test
 * drives a request with no coroutine at all.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Texture2D.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RawTcpServer.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

using engine::WebRequest;
using engine::WebResult;
using testing_support::LoopbackHttpServer;
using testing_support::RawTcpServer;

namespace {

// Adds nothing of its own: it gives the tests a component to start coroutines on, whose game
// object can be destroyed or deactivated under a running request.
class Host : public engine::Cloneable<Host> {};

// A key and a certificate for 127.0.0.1 that signs itself: what a man in the middle would offer.
void WriteSelfSignedCertificate(const std::string& certFile, const std::string& keyFile) {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    // X.509 counts versions from zero, so 2 means version 3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago until an hour from now, so that the dates give no reason to refuse it
    // and only the missing issuer does.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, which makes the certificate its own issuer. The name
    // pointer belongs to the certificate and is not freed separately.
    X509_set_issuer_name(cert, name);
    // The signature covers the fields set above, so signing comes last; a field changed afterwards
    // would make it invalid.
    X509_sign(cert, key, EVP_sha256());
    FILE* out = std::fopen(certFile.c_str(), "w");
    PEM_write_X509(out, cert);
    std::fclose(out);
    out = std::fopen(keyFile.c_str(), "w");
    // No cipher and no passphrase: the key is written in plain PEM, so the server can load it
    // unattended.
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    // The certificate holds its own reference to the key, so both are released here, in either
    // order.
    X509_free(cert);
    EVP_PKEY_free(key);
}

// What a routine saw of its request when it resumed.
struct Outcome {
    // The flag the tests wait on. It stays false when the routine is dropped before its request
    // ends, which is how the cancellation tests tell that nothing ran on.
    bool resumed = false;
    WebResult result = WebResult::InProgress;
    // Zero also after a connection error, where no status line arrived.
    long code = 0;
    std::string error;
    std::string text;
    std::string contentType;
    std::string custom;
    // Shared ownership keeps the picture alive after the request is gone.
    std::shared_ptr<engine::Texture2D> texture;
    int frameResumed = 0;
};

// Takes the request by value so that it lives in the coroutine frame across the wait. The Outcome
// is only pointed to, so it must outlive the routine.
engine::Routine Send(std::unique_ptr<WebRequest> request, Outcome* out) {
    co_await request->SendWebRequest();
    // No suspension follows this line, so whoever sees the flag between frames finds the other
    // fields filled in too.
    out->resumed = true;
    out->result = request->result();
    out->code = request->responseCode();
    out->error = request->error();
    out->text = request->text();
    // The odd letter case is deliberate: the lookup has to match whatever case the server used.
    out->contentType = request->GetResponseHeader("content-TYPE").value_or("<none>");
    out->custom = request->GetResponseHeader("X-Custom").value_or("<none>");
    out->texture = request->texture();
    out->frameResumed = engine::Time::frameCount();
}

class WebRequestTest : public testing_support::EngineTest {
protected:
    void SetUp() override { host = engine::GameObject::Create("host")->AddComponent<Host>(); }

    // Sends one request and blocks the test, not the engine, until it ends. If the wait fails, the
    // expectation reports it and the Outcome returned still has its defaults: InProgress, code 0
    // and empty strings.
    Outcome Run(std::unique_ptr<WebRequest> request) {
        Outcome out;
        host->StartCoroutine(Send(std::move(request), &out));
        EXPECT_TRUE(testing_support::StepUntil(app(), [&] { return out.resumed; }));
        return out;
    }

    Host* host = nullptr;
};

TEST_F(WebRequestTest, GetBuffersTheBodyAndReadsHeadersWithoutLetterCase) {
    LoopbackHttpServer server([](const auto&, httplib::Response& res) {
        // Two spellings of one name, sent as two header lines, so the client has to treat them as
        // the same header and choose between them.
        res.set_header("X-Custom", "first");
        res.set_header("x-custom", "second");
        res.set_content("hello body", "text/plain");
    });
    const Outcome out = Run(WebRequest::Get(server.Url("/greeting?name=Nova")));
    EXPECT_EQ(out.result, WebResult::Success);
    EXPECT_EQ(out.code, 200);
    EXPECT_EQ(out.error, "");
    EXPECT_EQ(out.text, "hello body");
    EXPECT_EQ(out.contentType, "text/plain");
    EXPECT_EQ(out.custom, "second") << "the last of a repeated header wins";
    ASSERT_EQ(server.RequestCount(), 1u);
    const auto seen = server.Requests()[0];
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.target, "/greeting?name=Nova");
    EXPECT_EQ(seen.body, "");
    // By now the routine has finished and its request is gone, so nothing may still be counted as
    // active.
    EXPECT_EQ(WebRequest::ActiveCount(), 0);
}

TEST_F(WebRequestTest, PostSendsTheRawBodyAndExactlyTheHeadersSet) {
    LoopbackHttpServer server([](const auto&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    // Over 1 KiB, where curl would otherwise ask for "100 Continue".
    const std::string body = "{\"prompt\":\"" + std::string(3000, 'x') + "\"}";
    auto request = WebRequest::Post(server.Url("/v1/completions?api-version=1"), body);
    request->SetRequestHeader("Content-Type", "application/json");
    request->SetRequestHeader("api-key", "k-1");
    // A line break inside the value would start a second header on the wire. The name list below
    // has neither X-Bad nor Injected, so the whole header is dropped while the request itself
    // still goes out.
    request->SetRequestHeader("X-Bad", "a\r\nInjected: yes");
    const Outcome out = Run(std::move(request));
    EXPECT_EQ(out.result, WebResult::Success);
    ASSERT_EQ(server.RequestCount(), 1u);
    const auto seen = server.Requests()[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/v1/completions?api-version=1");
    EXPECT_EQ(seen.body, body);
    std::vector<std::string> names;
    for (const auto& [name, value] : seen.headers) names.push_back(name);
    // Sorting is by byte value, so capitals come before small letters and "api-key" ends up last.
    // The comparison is exact: an added User-Agent or Expect header would fail it.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Accept", "Content-Length", "Content-Type", "Host", "api-key"}));
    EXPECT_EQ(seen.Header("Content-Type"), "application/json");
    EXPECT_EQ(seen.Header("api-key"), "k-1");
    // The body is 11 characters of opening, 3000 of filler and 2 of closing, so the header reads
    // 3013: the length is declared up front instead of the body being sent in chunks.
    EXPECT_EQ(seen.Header("Content-Length"), std::to_string(body.size()));
}

TEST_F(WebRequestTest, AHeaderWithAnEmptyValueIsSentEmpty) {
    // A raw server is used because the check is on the bytes of the request head, before a parser
    // has tidied them.
    RawTcpServer server([](int socket) { RawTcpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"); },
                        false);
    auto request = WebRequest::Get(server.Url("/"));
    request->SetRequestHeader("api-key", "");
    EXPECT_EQ(Run(std::move(request)).result, WebResult::Success);
    // The leading line break ties the match to the start of a line and the trailing one shows that
    // nothing follows the colon. By default curl takes a bare "name:" as an order to leave the
    // header out, so an empty value needs special handling.
    EXPECT_NE(server.RequestHead().find("\r\napi-key:\r\n"), std::string::npos) << server.RequestHead();
}

TEST_F(WebRequestTest, StatusCodesGiveTheirResultKind) {
    struct Case {
        int status;
        WebResult result;
        std::string error;
    };
    // The boundary lies between 399 and 400: the first still counts as success with no error text,
    // the second is a protocol error whose text is the status line.
    const std::vector<Case> cases = {
        {200, WebResult::Success, ""},
        {204, WebResult::Success, ""},
        {399, WebResult::Success, ""},
        {400, WebResult::ProtocolError, "HTTP/1.1 400 Bad Request"},
        {401, WebResult::ProtocolError, "HTTP/1.1 401 Unauthorized"},
        {404, WebResult::ProtocolError, "HTTP/1.1 404 Not Found"},
        {500, WebResult::ProtocolError, "HTTP/1.1 500 Internal Server Error"},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server([&](const auto&, httplib::Response& res) {
            res.status = c.status;
            // A 204 answer carries no body by the rules of HTTP, so none is set here and none is
            // checked below.
            if (c.status != 204) res.set_content("reason", "text/plain");
        });
        const Outcome out = Run(WebRequest::Get(server.Url("/")));
        EXPECT_EQ(out.result, c.result) << c.status;
        EXPECT_EQ(out.code, c.status);
        EXPECT_EQ(out.error, c.error) << c.status;
        if (c.status != 204) {
            EXPECT_EQ(out.text, "reason") << "an error body is still buffered";
        }
    }
}

TEST_F(WebRequestTest, RedirectsAreFollowed) {
    LoopbackHttpServer server([](const LoopbackHttpServer::Seen& seen, httplib::Response& res) {
        if (seen.path == "/old")
            res.set_redirect("/new");
        else
            res.set_content("moved here", "text/plain");
    });
    const Outcome out = Run(WebRequest::Get(server.Url("/old")));
    EXPECT_EQ(out.result, WebResult::Success);
    EXPECT_EQ(out.text, "moved here");
    // One hit for /old and one for /new. No redirect limit was set, so following is the default.
    EXPECT_EQ(server.RequestCount(), 2u);
}

// One rule for every client that carries a key or token: wherever the secret sits, the request
// follows no redirect, so a server cannot send it on to another host (a 307 would re-post the
// body there). The same request without the secret follows as before.
TEST_F(WebRequestTest, ARequestCarryingARegisteredSecretFollowsNoRedirect) {
    // Registering is what makes the value a secret. The last case sends a field of the same name
    // with an unregistered value, and that one is followed.
    engine::Logger::RegisterSecret("refresh-secret-1");
    // Declared before the redirecting server, whose handler refers to it, so it is destroyed after
    // it.
    LoopbackHttpServer elsewhere([](const auto&, httplib::Response& res) { res.set_content("{\"id_token\":\"theirs\"}", "application/json"); });
    LoopbackHttpServer server([&](const LoopbackHttpServer::Seen&, httplib::Response& res) {
        res.status = 307;
        res.set_header("Location", elsewhere.Url("/token"));
    });
    struct Case {
        const char* name;
        // A factory instead of a finished request, since sending uses a request up and each case
        // builds its own inside the loop.
        std::function<std::unique_ptr<WebRequest>()> make;
        bool follows;
    };
    const Case cases[] = {
        {"in the body", [&] { return WebRequest::Post(server.Url("/token"), "refresh_token=refresh-secret-1"); }, false},
        {"in a header",
         [&] {
             auto r = WebRequest::Get(server.Url("/doc"));
             r->SetRequestHeader("Authorization", "Bearer refresh-secret-1");
             return r;
         },
         false},
        {"in the address", [&] { return WebRequest::Get(server.Url("/doc?key=refresh-secret-1")); }, false},
        {"nothing secret", [&] { return WebRequest::Post(server.Url("/token"), "refresh_token=public"); }, true},
    };
    // Running total of requests that should have arrived elsewhere: 0 through the three secret
    // cases, then 1.
    size_t reached = 0;
    for (const Case& c : cases) {
        auto request = c.make();
        // Every case explicitly allows five redirects, so stopping at the first one can only come
        // from the secret.
        request->SetRedirectLimit(5);
        const Outcome out = Run(std::move(request));
        if (c.follows) ++reached;
        // When the redirect is not followed, the caller sees the 307 itself as the final status.
        EXPECT_EQ(out.code, c.follows ? 200 : 307) << c.name;
        EXPECT_EQ(elsewhere.RequestCount(), reached) << c.name;
    }
}

TEST_F(WebRequestTest, AnAnswerLongerThanAskedForEndsAsADataErrorWithNothingKept) {
    LoopbackHttpServer server([](const auto&, httplib::Response& res) { res.set_content(std::string(5000, 'x'), "text/plain"); });
    auto capped = WebRequest::Get(server.Url("/long"));
    capped->SetMaxBodyBytes(4096);
    const Outcome out = Run(std::move(capped));
    EXPECT_EQ(out.result, WebResult::DataProcessingError);
    EXPECT_EQ(out.error, "the answer is larger than 4096 bytes");
    EXPECT_EQ(out.text, "");
    auto roomy = WebRequest::Get(server.Url("/long"));
    // The limit is inclusive: 5000 bytes pass a limit of 5000, while the same answer failed at
    // 4096.
    roomy->SetMaxBodyBytes(5000);
    EXPECT_EQ(Run(std::move(roomy)).text.size(), 5000u);
}

// A picture is judged by the size its header declares, before any pixel is decoded.
TEST_F(WebRequestTest, APictureWiderOrTallerThanAskedForIsRefusedBeforeItIsDecoded) {
    // One pixel past the limit on one side only, so a single side is enough for refusal, and the
    // picture stays tiny in memory.
    engine::Texture2D wide(4097, 1);
    const auto png = wide.EncodeToPNG();
    const std::string bytes(png.begin(), png.end());
    LoopbackHttpServer server([&](const auto&, httplib::Response& res) { res.set_content(bytes, "image/png"); });
    auto capped = WebRequest::GetTexture(server.Url("/p.png"));
    capped->SetMaxTextureSide(4096);
    const Outcome out = Run(std::move(capped));
    EXPECT_EQ(out.result, WebResult::DataProcessingError);
    EXPECT_EQ(out.error, "the picture is 4097x1, larger than 4096x4096");
    EXPECT_EQ(out.texture, nullptr);
    // The same picture with no limit set arrives, so the refusal above came from the limit and not
    // from the file.
    const Outcome free = Run(WebRequest::GetTexture(server.Url("/p.png")));
    ASSERT_NE(free.texture, nullptr);
    EXPECT_EQ(free.texture->width(), 4097);
}

TEST_F(WebRequestTest, NothingListeningIsAConnectionError) {
    // Port 1 of the loopback address: privileged and unused, so the connection is refused.
    const Outcome out = Run(WebRequest::Get("http://127.0.0.1:1/"));
    EXPECT_EQ(out.result, WebResult::ConnectionError);
    EXPECT_EQ(out.code, 0);
    EXPECT_NE(out.error.find("connect"), std::string::npos) << out.error;
}

TEST_F(WebRequestTest, ABodyCutHalfWayIsAConnectionError) {
    RawTcpServer server(
        [](int socket) {
            // Promises 100 bytes, of which only 50 follow before the connection ends.
            RawTcpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 100\r\n\r\n");
            RawTcpServer::Send(socket, std::string(50, 'a'));
        },
        false);
    const Outcome out = Run(WebRequest::Get(server.Url("/cut")));
    // The status line said 200, yet the result is a connection error: a broken transfer outweighs
    // a good status.
    EXPECT_EQ(out.result, WebResult::ConnectionError);
    EXPECT_NE(out.error.find("partial"), std::string::npos) << out.error;
}

TEST_F(WebRequestTest, AServerThatNeverAnswersLetsFramesGoOnUntilTheOwnerGoes) {
    struct Case {
        const char* name;
        bool destroy;
    };
    for (Case c : {Case{"destroyed", true}, Case{"deactivated", false}}) {
        RawTcpServer server(nullptr, true);
        Outcome out;
        // Started directly because Run would wait for a resume that must not happen.
        host->StartCoroutine(Send(WebRequest::Get(server.Url("/silent")), &out));
        // Waits until the request has reached the server, so the owner is removed from a transfer
        // that is really under way and not from one still connecting.
        ASSERT_TRUE(server.WaitForRequest()) << c.name;
        const int frameBefore = engine::Time::frameCount();
        Step(120);
        // Exactly 120 frames passed in 120 steps, so the pending transfer held none of them up.
        EXPECT_EQ(engine::Time::frameCount(), frameBefore + 120);
        EXPECT_FALSE(out.resumed);
        EXPECT_EQ(WebRequest::ActiveCount(), 1);
        if (c.destroy)
            engine::Destroy(host->gameObject());
        else
            host->gameObject()->SetActive(false);
        // No step lies between removing the owner and this check: the request is given up at once,
        // not on a later frame.
        EXPECT_EQ(WebRequest::ActiveCount(), 0) << c.name;
        EXPECT_TRUE(server.WaitForClientClose()) << c.name << ": the transfer is cancelled";
        // A few more frames, to catch a routine that would resume late.
        Step(5);
        EXPECT_FALSE(out.resumed) << c.name;
        // The old host is destroyed or inactive, so the next round needs a new one.
        host = engine::GameObject::Create("host")->AddComponent<Host>();
    }
}

TEST_F(WebRequestTest, TextureDownloadDecodesToAReadableTexture) {
    // Unequal sides and two different colours in opposite corners: swapped axes, a flip or
    // exchanged colour channels would each show up in the checks below.
    engine::Texture2D picture(3, 2);
    picture.SetPixel(0, 0, engine::Color(1, 0, 0, 1));
    picture.SetPixel(2, 1, engine::Color(0, 0, 1, 1));
    const auto png = picture.EncodeToPNG();
    const std::string bytes(png.begin(), png.end());
    LoopbackHttpServer server([&](const LoopbackHttpServer::Seen& seen, httplib::Response& res) {
        if (seen.path == "/picture.png")
            res.set_content(bytes, "image/png");
        else
            res.set_content("not a picture", "text/plain");
    });
    const Outcome good = Run(WebRequest::GetTexture(server.Url("/picture.png")));
    EXPECT_EQ(good.result, WebResult::Success);
    ASSERT_NE(good.texture, nullptr);
    EXPECT_EQ(good.texture->width(), 3);
    EXPECT_EQ(good.texture->height(), 2);
    EXPECT_EQ(good.texture->GetPixel(0, 0), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(good.texture->GetPixel(2, 1), engine::Color(0, 0, 1, 1));
    // A pixel that was never set comes back fully transparent, so alpha survives the round trip as
    // well.
    EXPECT_EQ(good.texture->GetPixel(1, 0), engine::Color(0, 0, 0, 0));

    // The server answers this with status 200 and plain text, so the failure comes from decoding
    // and not from the transfer.
    const Outcome bad = Run(WebRequest::GetTexture(server.Url("/page")));
    EXPECT_EQ(bad.result, WebResult::DataProcessingError);
    EXPECT_EQ(bad.texture, nullptr);
    EXPECT_FALSE(bad.error.empty());
}

TEST_F(WebRequestTest, ManyRequestsInFlightAllArrive) {
    LoopbackHttpServer server(
        [](const LoopbackHttpServer::Seen& seen, httplib::Response& res) { res.set_content(seen.path, "text/plain"); }, 32);
    // Sized once and never grown, so the pointers handed to the routines stay valid.
    std::vector<Outcome> outs(40);
    for (size_t i = 0; i < outs.size(); ++i)
        host->StartCoroutine(Send(WebRequest::Get(server.Url("/" + std::to_string(i))), &outs[i]));
    // Checked before any frame is stepped: starting a coroutine runs it up to its wait, so all 40
    // requests already count as active.
    EXPECT_EQ(WebRequest::ActiveCount(), 40);
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] {
        return std::all_of(outs.begin(), outs.end(), [](const Outcome& o) { return o.resumed; });
    }));
    // Each body repeats its own path, so an answer delivered to the wrong request would be
    // noticed.
    for (size_t i = 0; i < outs.size(); ++i) EXPECT_EQ(outs[i].text, "/" + std::to_string(i));
    EXPECT_EQ(WebRequest::ActiveCount(), 0);
}

TEST_F(WebRequestTest, ShuttingTheApplicationDownWithATransferUnderWayJoinsTheNetworkThread) {
    RawTcpServer server(nullptr, true);
    Outcome out;
    host->StartCoroutine(Send(WebRequest::Get(server.Url("/silent")), &out));
    ASSERT_TRUE(server.WaitForRequest());
    // Called by hand in the middle of the test; the framework calls it again afterwards, so it has
    // to bear running twice.
    TearDown();
    EXPECT_TRUE(server.WaitForClientClose());
    // The shutdown drops the waiting routine without resuming it, so the Outcome is untouched.
    EXPECT_FALSE(out.resumed);
}

TEST_F(WebRequestTest, AbortEndsTheWaitWithAConnectionError) {
    RawTcpServer server(nullptr, true);
    WebRequest request(server.Url("/silent"), "GET");
    // The return value is not awaited: the call alone starts the transfer.
    request.SendWebRequest();
    ASSERT_TRUE(server.WaitForRequest());
    request.Abort();
    // Done immediately after Abort, with no frame stepped in between.
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(request.result(), WebResult::ConnectionError);
    EXPECT_EQ(request.error(), "Request aborted");
    EXPECT_TRUE(server.WaitForClientClose());
}

TEST_F(WebRequestTest, AServerCertificateThatNobodyVouchesForIsRefused) {
    testing_support::TempDir dir;
    const std::string certFile = (dir.Path() / "cert.pem").string();
    const std::string keyFile = (dir.Path() / "key.pem").string();
    WriteSelfSignedCertificate(certFile, keyFile);
    httplib::SSLServer server(certFile.c_str(), keyFile.c_str());
    ASSERT_TRUE(server.is_valid());
    // Written by the handler on the server's thread and read only after that thread has been
    // joined.
    bool answered = false;
    server.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
        answered = true;
        res.set_content("secret", "text/plain");
    });
    // Binding before the thread starts makes the port known here, and letting the system choose it
    // avoids clashes between test runs.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();  // stop() is lost on a loop not yet begun
    const Outcome out = Run(WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/"));
    server.stop();
    thread.join();
    EXPECT_EQ(out.result, WebResult::ConnectionError);
    // Names the certificate as the cause, which rules out an ordinary failure to connect.
    EXPECT_NE(out.error.find("certificate"), std::string::npos) << out.error;
    EXPECT_EQ(out.text, "");
    // The client gave up during the handshake, so the request itself never reached the handler.
    EXPECT_FALSE(answered);
}

TEST_F(WebRequestTest, ProxiesComeFromTheEnvironment) {
    LoopbackHttpServer proxy([](const auto&, httplib::Response& res) { res.set_content("from the proxy", "text/plain"); });
    ::setenv("http_proxy", proxy.Url("").c_str(), 1);
    ::unsetenv("no_proxy");
    ::unsetenv("NO_PROXY");
    // Names under .invalid never resolve, so an answer can only have come by way of the proxy. The
    // exceptions were cleared first because a setting inherited from the environment could bypass
    // it.
    const Outcome out = Run(WebRequest::Get("http://game-service.invalid/status?id=7"));
    ::unsetenv("http_proxy");
    EXPECT_EQ(out.result, WebResult::Success);
    EXPECT_EQ(out.text, "from the proxy");
    ASSERT_EQ(proxy.RequestCount(), 1u);
    // A proxy is sent the whole address as the target, where an ordinary server would see only
    // "/status?id=7".
    EXPECT_EQ(proxy.Requests()[0].target, "http://game-service.invalid/status?id=7");
}

TEST_F(WebRequestTest, ThisMachineIsReachedWithoutTheProxy) {
    LoopbackHttpServer proxy([](const auto&, httplib::Response& res) { res.set_content("from the proxy", "text/plain"); });
    LoopbackHttpServer local([](const auto&, httplib::Response& res) { res.set_content("local server", "text/plain"); });
    ::setenv("http_proxy", proxy.Url("").c_str(), 1);
    ::setenv("no_proxy", "skip.invalid", 1);
    // The exception list names only skip.invalid, so the direct route to the loopback address is
    // the request's own rule and not the user's setting.
    const Outcome direct = Run(WebRequest::Get(local.Url("/v1/models")));
    const Outcome proxied = Run(WebRequest::Get("http://game-service.invalid/"));
    // The user's own exceptions still hold: this one goes direct, and such a name resolves nowhere.
    const Outcome excepted = Run(WebRequest::Get("http://api.skip.invalid/"));
    ::unsetenv("http_proxy");
    ::unsetenv("no_proxy");
    EXPECT_EQ(direct.text, "local server");
    EXPECT_EQ(proxied.text, "from the proxy");
    // Had this gone through the proxy it would have succeeded, so the failed lookup shows that the
    // exception was honoured.
    EXPECT_EQ(excepted.result, WebResult::ConnectionError);
    EXPECT_EQ(proxy.RequestCount(), 1u) << "only the request for another machine went through the proxy";
}

}  // namespace
