// tavrenne-timeserver serving the built web game under /play/ beside the time at
// GET /: media types, gzip, validators and cache headers, paths that try to leave
// the folder, and https from a certificate pair made here. All on loopback.
#include "TimeServerUnderTest.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace timeserver_test;
namespace fs = std::filesystem;

namespace {

// An existing file is truncated first, so a second call replaces the content. The stream closes on
// return, which puts the bytes in the file before the next request is made.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Damaged or cut-off input yields the text "(not gzip)", which matches no site file, so a
// comparison with the expected bytes fails readably instead of passing on a partial result.
std::string gunzip(const std::string& in) {
    z_stream z{};
    // 15 is the largest window, and the added 16 makes zlib accept only the gzip wrapper, so a
    // bare zlib stream counts as an error.
    if (inflateInit2(&z, 15 + 16) != Z_OK) return {};
    std::string out;
    char buf[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    int r = Z_OK;
    // Z_OK means more may follow. A stream that ends early brings Z_BUF_ERROR once no progress is
    // possible, so the loop ends on truncated input too.
    while (r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        r = inflate(&z, Z_NO_FLUSH);
        // avail_out is the room left over, so the difference is what this round wrote: with 384
        // bytes left of 16384, 16000 are appended.
        out.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    return r == Z_STREAM_END ? out : std::string("(not gzip)");
}

// A site folder with one file of each kind, inside a scratch folder that also
// holds a file outside the site.
class WebSite : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tavrenne-web-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        scratch_ = pattern;
        site_ = scratch_ / "site";
        // Both levels are made at once, and before any writeFile, since an output stream does not
        // create missing folders.
        fs::create_directories(site_ / "icons");
        std::string page = "<!doctype html><title>Tavrenne</title>";
        // 200 lines of 37 bytes give 7400 bytes of repetition, so the gzip form is sure to be
        // smaller than the plain one.
        for (int i = 0; i < 200; ++i) page += "<p>the same line again and again</p>\n";
        writeFile(site_ / "index.html", page);
        writeFile(site_ / "tavrenne.js", "var Module = {};\n" + std::string(4000, ';'));
        // The length 8 is needed because the literal begins with a NUL; built without it, the
        // string would be empty.
        writeFile(site_ / "tavrenne.wasm", std::string("\0asm\1\0\0\0", 8) + std::string(4000, '\0'));
        writeFile(site_ / "tavrenne.data", std::string(4000, 'd'));
        writeFile(site_ / "manifest.webmanifest", R"({"name":"Tavrenne"})");
        writeFile(site_ / "sw.js", "self.addEventListener('install', () => {});\n");
        writeFile(site_ / "icons" / "icon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        writeFile(site_ / "icons" / "icon-192.png", std::string("\x89PNG\r\n\x1a\n", 8) + "xyz");
        writeFile(site_ / ".hidden", "hidden");
        writeFile(scratch_ / "secret.txt", "outside the site");
        // One link leads to a file outside, one to a file inside and one to the folder above.
        // in-link.js is expected to be served and the other two refused, so the server has to
        // judge where a link ends, not whether it is one.
        fs::create_symlink(scratch_ / "secret.txt", site_ / "out-link.txt");
        fs::create_symlink(site_ / "sw.js", site_ / "in-link.js");
        fs::create_directory_symlink(scratch_, site_ / "out-folder");
    }
    void TearDown() override {
        std::error_code ignored;
        // remove_all deletes links without following them, so out-folder, which points back at
        // scratch_, causes no loop. The error code keeps a failed clean-up from throwing.
        fs::remove_all(scratch_, ignored);
    }

    // The file is read at the time of the call, so expectations follow a file that a test has
    // rewritten.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // site_ lies inside scratch_, so removing scratch_ clears both, along with the certificates
    // that some tests put beside the site.
    fs::path scratch_, site_;
};

// A status of 0 means that no HTTP response arrived at all.
struct Served {
    int status = 0;
    httplib::Headers headers;
    std::string body;
};

// Each call uses a client of its own, so no connection carries over between requests. A failed
// connection or an unreadable answer gives a default Served, not a test failure.
Served get(int port, const std::string& path, const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", port);
    // With decompression on, the client would unpack the body itself, and the tests could not
    // compare the gzip bytes or their size.
    client.set_decompress(false);
    const auto res = client.Get(path.c_str(), headers);
    if (!res) return {};
    return {res->status, res->headers, res->body};
}

// A missing header and an empty one both read as "", so comparing with "" is how the tests check
// that a header was not sent.
std::string header(const Served& s, const char* name) {
    const auto it = s.headers.find(name);
    return it == s.headers.end() ? std::string() : it->second;
}

} // namespace

TEST_F(WebSite, FilesAreServedWithTheirTypesValidatorsAndNoCache) {
    Program server({"--port", "0", "--web", site_.string()});
    const int port = server.port();
    // port gives 0 when no address line arrives within its five seconds, so a server that failed
    // to start stops the test here with its output.
    ASSERT_GT(port, 0) << server.out << server.err;
    // file is relative to site_ and can differ from the path: /play/ stands for index.html, the
    // query in sw.js?v=3 plays no part in finding the file, and in-link.js yields the bytes of
    // sw.js.
    struct Case {
        const char* path;
        const char* file;
        const char* type;
    } cases[] = {
        {"/play/", "index.html", "text/html; charset=utf-8"},
        {"/play/index.html", "index.html", "text/html; charset=utf-8"},
        {"/play/tavrenne.js", "tavrenne.js", "text/javascript; charset=utf-8"},
        {"/play/tavrenne.wasm", "tavrenne.wasm", "application/wasm"},
        {"/play/tavrenne.data", "tavrenne.data", "application/octet-stream"},
        {"/play/manifest.webmanifest", "manifest.webmanifest", "application/manifest+json"},
        {"/play/sw.js?v=3", "sw.js", "text/javascript; charset=utf-8"},
        {"/play/icons/icon.svg", "icons/icon.svg", "image/svg+xml"},
        {"/play/icons/icon-192.png", "icons/icon-192.png", "image/png"},
        {"/play/in-link.js", "sw.js", "text/javascript; charset=utf-8"},
    };
    for (const Case& c : cases) {
        const Served s = get(port, c.path);
        // This stops the test on failure, since the tag and date used in the conditional requests
        // below come from this response.
        ASSERT_EQ(s.status, 200) << c.path;
        EXPECT_EQ(header(s, "Content-Type"), c.type) << c.path;
        EXPECT_EQ(s.body, read(site_ / c.file)) << c.path;
        EXPECT_EQ(header(s, "Content-Encoding"), "") << c.path << ": asked for no encoding";
        EXPECT_EQ(header(s, "Cache-Control"), "no-cache") << c.path;
        EXPECT_FALSE(header(s, "Last-Modified").empty()) << c.path;
        const std::string etag = header(s, "ETag");
        ASSERT_FALSE(etag.empty()) << c.path;

        // Revalidation: the same tag or a date not before the change is answered without a body.
        const Served same = get(port, c.path, {{"If-None-Match", "\"other\", " + etag}});
        // The matching tag stands second in the list, so a server that compared the whole header
        // value with its tag would wrongly send 200.
        EXPECT_EQ(same.status, 304) << c.path;
        EXPECT_TRUE(same.body.empty()) << c.path;
        EXPECT_EQ(header(same, "ETag"), etag) << c.path;
        // The server's own date is sent back unchanged, so an equal date has to count as not
        // modified.
        EXPECT_EQ(get(port, c.path, {{"If-Modified-Since", header(s, "Last-Modified")}}).status, 304)
            << c.path;
        // The two negative cases guard against a server that answers 304 whenever a conditional
        // header is present: this tag is unknown, and the files were written long after the date
        // below.
        EXPECT_EQ(get(port, c.path, {{"If-None-Match", "\"other\""}}).status, 200) << c.path;
        EXPECT_EQ(get(port, c.path, {{"If-Modified-Since", "Thu, 01 Jan 1970 00:00:00 GMT"}}).status, 200)
            << c.path;
    }
    // The time stays at the root, and the folder without its slash is sent to it.
    const Served time = get(port, "/");
    EXPECT_EQ(time.status, 200);
    // atoll gives 0 for a body that does not begin with a number, so an error page fails here as
    // well.
    EXPECT_GT(std::atoll(time.body.c_str()), 1600000000LL) << time.body;
    const Served bare = get(port, "/play");
    // The client does not follow redirects unless told to, so the 301 itself is visible.
    EXPECT_EQ(bare.status, 301);
    EXPECT_EQ(header(bare, "Location"), "/play/");
    EXPECT_EQ(get(port, "/play/missing.js").status, 404);
}

TEST_F(WebSite, GzipIsSentToClientsThatTakeItAndAChangedFileIsServedAnew) {
    Program server({"--port", "0", "--web", site_.string()});
    const int port = server.port();
    ASSERT_GT(port, 0) << server.out << server.err;
    // gzip says whether the header permits it. A bare * covers gzip, while a weight of zero
    // forbids it, either by name or through *, as in "br, *;q=0".
    struct Case {
        const char* path;
        const char* file;
        const char* acceptEncoding;
        bool gzip;
    } cases[] = {
        {"/play/index.html", "index.html", "gzip, deflate, br", true},
        {"/play/tavrenne.wasm", "tavrenne.wasm", "gzip", true},
        {"/play/tavrenne.data", "tavrenne.data", "br;q=1.0, gzip;q=0.8", true},
        {"/play/tavrenne.js", "tavrenne.js", "*", true},
        {"/play/tavrenne.js", "tavrenne.js", "gzip;q=0", false},
        {"/play/tavrenne.js", "tavrenne.js", "br, *;q=0", false},
        {"/play/tavrenne.js", "tavrenne.js", "identity", false},
        {"/play/icons/icon-192.png", "icons/icon-192.png", "gzip", false}, // already compressed
    };
    for (const Case& c : cases) {
        // This request names no encoding, so its body and tag are the baseline that the encoded
        // answer is measured against.
        const Served plain = get(port, c.path);
        const Served s = get(port, c.path, {{"Accept-Encoding", c.acceptEncoding}});
        ASSERT_EQ(s.status, 200) << c.path << " " << c.acceptEncoding;
        EXPECT_EQ(header(s, "Content-Encoding"), c.gzip ? "gzip" : "") << c.path << " " << c.acceptEncoding;
        // Either form has to come out as the file on disk: the gzip body after unpacking, the
        // other as it was sent.
        EXPECT_EQ(c.gzip ? gunzip(s.body) : s.body, read(site_ / c.file))
            << c.path << " " << c.acceptEncoding;
        if (c.gzip) {
            EXPECT_LT(s.body.size(), plain.body.size()) << c.path;
            // If both forms shared a tag, a client holding one could be told 304 about the other.
            // Vary, checked next, keeps shared caches from handing the gzip form to a client that
            // did not accept it.
            EXPECT_NE(header(s, "ETag"), header(plain, "ETag")) << c.path << ": each form has its own tag";
            EXPECT_EQ(header(s, "Vary"), "Accept-Encoding") << c.path;
            EXPECT_EQ(
                get(port, c.path, {{"Accept-Encoding", "gzip"}, {"If-None-Match", header(plain, "ETag")}})
                    .status,
                200)
                << c.path << ": the plain form's tag does not match the gzip form";
        }
    }

    // A rebuilt worker: new bytes, a new tag, and the old tag no longer matches.
    const Served before = get(port, "/play/sw.js", {{"Accept-Encoding", "gzip"}});
    // The old worker is 44 bytes and the new one over 400, so they differ in size too, even if
    // both writes fall within one step of the file clock.
    writeFile(site_ / "sw.js", "// the next version\n" + std::string(400, ' ') +
                                   "self.addEventListener('activate', () => {});\n");
    // The server was not restarted, so the running process has to notice the change; a gzip body
    // kept from the earlier request would show up as the old text.
    const Served after = get(port, "/play/sw.js", {{"Accept-Encoding", "gzip"}});
    EXPECT_EQ(gunzip(after.body), read(site_ / "sw.js"));
    EXPECT_NE(header(after, "ETag"), header(before, "ETag"));
    EXPECT_EQ(
        get(port, "/play/sw.js", {{"Accept-Encoding", "gzip"}, {"If-None-Match", header(before, "ETag")}})
            .status,
        200);
}

// The encoded targets reach outside only once decoded: /play/%2e%2e/secret.txt becomes
// /play/../secret.txt, which names the file beside the site. Others, such as /play//index.html,
// point at a served file in an unusual spelling and are refused as well. A decoded %00 would cut a
// C string short, turning index.html%00.png into index.html.
TEST_F(WebSite, PathsThatLeaveTheFolderAreRefused) {
    Program server({"--port", "0", "--web", site_.string()});
    const int port = server.port();
    ASSERT_GT(port, 0) << server.out << server.err;
    // Sent as raw request lines, so that no client tidies the path first.
    for (const char* target : {
             "/play/../secret.txt",
             "/play/icons/../../secret.txt",
             "/play/%2e%2e/secret.txt",
             "/play/%2E%2E/%2e%2e/secret.txt",
             "/play/icons%2f..%2f..%2fsecret.txt",
             "/play/icons%2F..%2F..%2Fsecret.txt",
             "/play/..%5csecret.txt",
             "/play/..\\secret.txt",
             "/play/./index.html",
             "/play//index.html",
             "/play/index.html%00.png",
             "/play/out-link.txt",
             "/play/out-folder/secret.txt",
             "/play/.hidden",
             "/play/icons",
         }) {
        // Each target needs a new connection, because exchange reads until the server has closed
        // the old one.
        const int fd = connectTo(port);
        ASSERT_GE(fd, 0);
        bool timedOut = false;
        const std::string got =
            exchange(fd, std::string("GET ") + target + " HTTP/1.1\r\nHost: t\r\n\r\n", timedOut);
        ::close(fd);
        EXPECT_FALSE(timedOut) << target;
        // Either status will do: the test fixes that the path is refused, not at which stage.
        EXPECT_TRUE(got.rfind("HTTP/1.1 400", 0) == 0 || got.rfind("HTTP/1.1 404", 0) == 0)
            << target << ": " << got.substr(0, 200);
        EXPECT_EQ(got.find("outside the site"), std::string::npos) << target;
        EXPECT_EQ(got.find("hidden\n"), std::string::npos) << target;
    }
    // Without --web nothing but the time is there.
    Program timeOnly({"--port", "0"});
    const int other = timeOnly.port();
    ASSERT_GT(other, 0);
    // The path exists in the site folder and is served by the first server, so the 404 comes from
    // the missing option alone.
    EXPECT_EQ(get(other, "/play/index.html").status, 404);
    EXPECT_EQ(get(other, "/").status, 200);
}

namespace {

// A throwaway self-signed pair for 127.0.0.1, written as PEM files.
bool makePair(const fs::path& certFile, const fs::path& keyFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (key == nullptr) return false;
    X509* cert = X509_new();
    // The field counts from zero, so 2 means version 3, the version that allows the extension
    // added below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starting a minute back keeps the certificate from being judged not yet valid in the second
    // it is made; it then lasts an hour.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    // The name still belongs to the certificate and must not be freed here. Using it as the issuer
    // too is what makes the certificate self-signed.
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // The client connects to an address, so the alternative name is an IP entry and not a DNS one.
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
    // X509_add_ext stores a copy, so the extension made here has to be freed separately.
    X509_add_ext(cert, san, -1);
    X509_EXTENSION_free(san);
    // Signing comes after all fields are set, since the signature covers them; a later change
    // would make it invalid.
    bool ok = X509_sign(cert, key, EVP_sha256()) > 0;
    if (FILE* f = std::fopen(certFile.c_str(), "w")) {
        // The write stands before && ok, so it is carried out even when an earlier step failed.
        ok = PEM_write_X509(f, cert) == 1 && ok;
        std::fclose(f);
    }
    if (FILE* f = std::fopen(keyFile.c_str(), "w")) {
        // No cipher is given, so the key is written unencrypted and can be loaded without a
        // passphrase.
        ok = PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1 && ok;
        std::fclose(f);
    }
    // The certificate holds its own reference to the public key, so both objects are released
    // here.
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

} // namespace

TEST_F(WebSite, HttpsServesTheTimeAndTheGameFromAGivenPair) {
    // The pair lies beside the site folder, not in it, and goes away with scratch_ in TearDown.
    const fs::path cert = scratch_ / "cert.pem", key = scratch_ / "key.pem";
    ASSERT_TRUE(makePair(cert, key));
    Program server({"--port", "0", "--web", site_.string(), "--cert", cert.string(), "--key", key.string()});
    const int port = server.port();
    ASSERT_GT(port, 0) << server.out << server.err;
    // port looks only for the address and reads http and https lines alike, so the scheme needs a
    // check of its own.
    EXPECT_NE(server.out.find("https://127.0.0.1:"), std::string::npos) << server.out;

    httplib::SSLClient client("127.0.0.1", port);
    // A self-signed certificate is its own issuer, so the file also serves as the client's trust
    // list. With verification on, the requests succeed only if the server presents a certificate
    // that this file vouches for.
    client.set_ca_cert_path(cert.c_str());
    client.enable_server_certificate_verification(true);
    client.set_decompress(false);
    const auto time = client.Get("/");
    // A failed handshake leaves no response to look into, so this has to stop the test before time
    // is dereferenced.
    ASSERT_TRUE(time) << httplib::to_string(time.error());
    EXPECT_GT(std::atoll(time->body.c_str()), 1600000000LL) << time->body;
    const auto page = client.Get("/play/", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(page) << httplib::to_string(page.error());
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(gunzip(page->body), read(site_ / "index.html"));

    // Plain http to the https port gets no answer, and the server goes on.
    EXPECT_NE(get(port, "/").status, 200);
    // This must follow the plain http attempt: it shows that a broken handshake did not take the
    // server down.
    EXPECT_TRUE(client.Get("/play/sw.js"));
}

TEST_F(WebSite, UnusablePairsAreRefusedBeforeListening) {
    const fs::path cert = scratch_ / "cert.pem", key = scratch_ / "key.pem";
    const fs::path otherCert = scratch_ / "other-cert.pem", otherKey = scratch_ / "other-key.pem";
    // Both pairs are valid in themselves, so the first case below can fail only because the key
    // does not belong to the certificate.
    ASSERT_TRUE(makePair(cert, key));
    ASSERT_TRUE(makePair(otherCert, otherKey));
    // The PEM markers are in order but the text between them is not a certificate, so finding the
    // markers is not enough. The file also stands in for a bad key.
    writeFile(scratch_ / "junk.pem", "-----BEGIN CERTIFICATE-----\nnot one\n-----END CERTIFICATE-----\n");
    // error is text that standard error must contain: the name of the file at fault or the option
    // concerned. With --cert alone, for example, the message has to name --key.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--cert", cert.string(), "--key", otherKey.string()}, "other-key.pem"},
        {{"--cert", (scratch_ / "junk.pem").string(), "--key", key.string()}, "junk.pem"},
        {{"--cert", cert.string(), "--key", (scratch_ / "junk.pem").string()}, "junk.pem"},
        {{"--cert", cert.string()}, "--key"},
        {{"--key", key.string()}, "--cert"},
        {{"--web", (scratch_ / "no-such-folder").string()}, "--web"},
    };
    for (Case& c : cases) {
        // The port arguments are valid, so a refusal can only come from what the case adds.
        std::vector<std::string> args = {"--port", "0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Program p(args);
        EXPECT_NE(p.wait(), 0) << c.error;
        EXPECT_EQ(p.out.find("listening"), std::string::npos) << c.error << p.out;
        EXPECT_NE(p.err.find(c.error), std::string::npos) << c.error << ": " << p.err;
    }
}
