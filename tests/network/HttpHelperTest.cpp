// The request record, its address, the signature, URL-safe Base64, DES and the request
// time stamp.
#include <gtest/gtest.h>

#include "common/CommonFixture.h"
#include "common/time/TimeMgr.h"
#include "network/HttpHelper.h"
#include "network/WebRequest.h"
#include "services/Protocol.h"

namespace tt::testing {
namespace {

TEST(WebRequestTest, ArgumentsJoinWithAmpersandsOnlyBetweenPairs) {
  auto r = WebRequest::Create("/api/v1/goods", "GET");
  r->SetArgs("a", "1");
  EXPECT_EQ(r->args, "a=1");
  r->SetArgs("b", "2");
  EXPECT_EQ(r->args, "a=1&b=2");
  // The second list is kept apart from the first; they meet only when the address or the text to
  // sign is put together.
  r->SetArgs2("x", "9");
  EXPECT_EQ(r->args2, "x=9");
  EXPECT_EQ(r->args, "a=1&b=2");
}

TEST(WebRequestTest, AddressHasAQuestionMarkOnlyWhenThereIsAQuery) {
  struct Case {
    const char* args;
    const char* args2;
    const char* address;
  } cases[] = {
      {"", "", "http://h/p/api"},
      {"a=1", "", "http://h/p/api?a=1"},
      {"", "k=v", "http://h/p/api?k=v"},
      {"a=1&b=2", "k=v", "http://h/p/api?a=1&b=2&k=v"},
  };
  for (const Case& c : cases) {
    auto r = WebRequest::Create("/api", "GET");
    r->args = c.args;
    r->args2 = c.args2;
    r->SendTo("http://h/p");
    EXPECT_EQ(r->Address(), c.address);
  }
}

TEST(WebRequestTest, BodyAndUploadAndHeaders) {
  auto r = WebRequest::Create("/u", "POST");
  r->SetBody("");
  EXPECT_TRUE(r->body.empty());
  r->SetUploadWithBody();
  EXPECT_FALSE(r->request->hasUpload());  // no body, no upload
  r->SetBody(R"({"cash":"0.00","point":0})").SetUploadWithBody();
  EXPECT_EQ(r->request->uploadData(), R"({"cash":"0.00","point":0})");
  r->SetRequestHeader("X-Keep", "1").SetRequestHeader2("X-Once", "2");
  ASSERT_EQ(r->header.size(), 1u);  // only the kept one is listed for a retry
  EXPECT_EQ(r->header[0].first, "X-Keep");
  EXPECT_EQ(r->request->GetRequestHeader("X-Keep"), "1");
  EXPECT_EQ(r->request->GetRequestHeader("X-Once"), "2");
  EXPECT_EQ(r->request->method(), "POST");
}

TEST(HttpHelperTest, UrlBase64UsesTheUrlAlphabetWithoutPadding) {
  // In groups of six bits these bytes are 62, 63, 62, 63, the two values for which the URL
  // alphabet differs: minus and underscore instead of plus and slash.
  const uint8_t three[] = {0xFB, 0xFF, 0xBF};
  EXPECT_EQ(HttpHelper::UrlBase64Encoding(crypto::ByteView(three)), "-_-_");
  EXPECT_EQ(crypto::Base64Encode(crypto::ByteView(three)), "+/+/");
  // Sixteen bits give 62, 63 and a last group of 1111 filled up with zeros, which is 60 or "8".
  // Plain Base64 would add an equals sign here.
  const uint8_t two[] = {0xFB, 0xFF};
  EXPECT_EQ(HttpHelper::UrlBase64Encoding(crypto::ByteView(two)), "-_8");
  EXPECT_EQ(HttpHelper::UrlBase64Encoding(std::string_view("a")), "YQ");
  EXPECT_EQ(HttpHelper::UrlBase64Encoding(std::string_view()), "");
}

// A request with a fixed time stamp, so that its signature is the same in each run. Nothing is
// sent to a listening server; SendTo supplies the base that Address() needs.
WebRequestPtr SignedExample() {
  auto r = WebRequest::Create("/api/v4/configurations", "GET");
  r->SetArgs("config_names", "star_reward,cash_reward");
  r->SetArgs2("app_key", "k1").SetArgs2("device", "AbC-_").SetArgs2("timestamp", "1718000000000");
  r->SendTo("http://127.0.0.1:1/config");
  return r;
}

TEST(HttpHelperTest, SignatureIsHmacSha256OfMethodPathQueryAndBody) {
  auto r = SignedExample();
  // The parts are method, path, query and body with line breaks between them. The base's own
  // "/config" is absent, and a GET ends with the empty body after the last break.
  EXPECT_EQ(HttpHelper::StringToSign(*r),
            "GET\n/api/v4/configurations\nconfig_names=star_reward,cash_reward&app_key=k1&device=AbC-_&timestamp="
            "1718000000000\n");
  // Computed apart from this code (Python's hmac), so a change of form shows.
  EXPECT_EQ(HttpHelper::Signature(*r, "s3cret"), "io8znyck5AomKeM9g5NH_JVzxgnMK6C9Qv7wMyA4Oj0");
  // HMAC-SHA256 gives 32 bytes or 256 bits; at six bits a character that is 43 without padding.
  EXPECT_EQ(HttpHelper::Signature(*r, "s3cret").size(), 43u);
  // The server side agrees.
  EXPECT_EQ(services::Sign("s3cret", services::StringToSign("GET", r->url, r->Address().substr(r->Address().find('?') + 1), "")),
            HttpHelper::Signature(*r, "s3cret"));

  auto post = WebRequest::Create("/api/v1/lottery", "POST");
  post->SetArgs("lottery_ids", "7947,7947,7771");
  post->SetArgs2("api_key", "k1").SetArgs2("device", "xyz").SetArgs2("timestamp", "5");
  post->SetBody(R"({"cash":"0.00","point":0})");
  EXPECT_EQ(HttpHelper::Signature(*post, "s3cret"), "2hMMy5qDz1JgLtV45gfefdwOJeKhARx29sedGiYUMwU");
}

TEST(HttpHelperTest, OnlyAPostSignsItsBody) {
  auto get = SignedExample();
  const std::string bare = HttpHelper::Signature(*get, "s3cret");
  get->SetBody("{\"x\":1}");
  // The body is set but the method is GET, so the signature must not move.
  EXPECT_EQ(HttpHelper::Signature(*get, "s3cret"), bare);

  auto post = SignedExample();
  post->SetMethod("POST");
  post->SetBody("{\"x\":1}");
  const std::string one = HttpHelper::Signature(*post, "s3cret");
  post->body = "{\"x\":2}";
  EXPECT_NE(HttpHelper::Signature(*post, "s3cret"), one);
  // The plain body is signed even when the upload carries something else (an encrypted body).
  post->body = "{\"x\":1}";
  post->request->SetUploadData("ciphertext");
  EXPECT_EQ(HttpHelper::Signature(*post, "s3cret"), one);
  EXPECT_NE(HttpHelper::Signature(*post, "other"), one);
}

class DesTest : public CommonFixture {};

TEST_F(DesTest, EcbPkcs7WithTheFirstEightKeyBytes) {
  // Known answer from the openssl command line (des-ecb, key "T3stDesK", a key of this
  // test only).
  crypto::Bytes c = HttpHelper::EncryptString("hello, tiles", "T3stDesK");
  // Twelve bytes of text are padded with four to 16, hence 32 hex digits.
  EXPECT_EQ(crypto::ToHex(c), "f69f10db6b0e058b14c99cbb56ceebe7");
  // Characters after the eighth byte of the key change nothing.
  EXPECT_EQ(HttpHelper::EncryptString("hello, tiles", "T3stDesKAnythingAfter"), c);
  EXPECT_EQ(HttpHelper::DecryptString(crypto::ByteView(c), "T3stDesK-more").value_or("?"), "hello, tiles");
  EXPECT_EQ(crypto::ToBytes(std::string_view("T3stDesK")), HttpHelper::getDESKeyToBytes("T3stDesK!!"));

  // Eight bytes of UTF-8, not eight characters.
  EXPECT_EQ(HttpHelper::getDESKeyToBytes("ключ-key").size(), 8u);

  // A whole extra block for aligned text, and round trips of any length.
  EXPECT_EQ(HttpHelper::EncryptString("12345678", "T3stDesK").size(), 16u);
  for (std::string t : {std::string(), std::string("x"), std::string(300, 'z'), std::string("日本語のテキスト")})
    EXPECT_EQ(HttpHelper::DecryptString(crypto::ByteView(HttpHelper::EncryptString(t, "k3yk3yk3")), "k3yk3yk3"), t);
}

TEST_F(DesTest, BadKeysAndBadCiphertextsFailSafely) {
  EXPECT_TRUE(HttpHelper::EncryptString("x", "short").empty());
  EXPECT_TRUE(Log().Contains("shorter than 8 bytes"));
  EXPECT_FALSE(Log().Contains("short\""));  // the key itself is not logged
  EXPECT_FALSE(HttpHelper::DecryptString(std::string_view("1234567"), "T3stDesK"));  // not a whole block
  crypto::Bytes c = HttpHelper::EncryptString("hello, tiles", "T3stDesK");
  // A wrong key either fails the padding check or yields other text, and value_or lets the next
  // line accept both.
  auto wrong = HttpHelper::DecryptString(crypto::ByteView(c), "Zz9yXx8w");
  EXPECT_NE(wrong.value_or(""), "hello, tiles");
  // A failed encryption gives an empty string and not the plain text.
  EXPECT_EQ(HttpHelper::UrlBase64EncodingWithDES("x", "short"), "");
}

class TimeStampTest : public CommonFixture {};

TEST_F(TimeStampTest, DeviceClockUntilSyncedThenTheGameClockInUtc) {
  clock_->SetUtcOffset(2 * 3600);
  clock_->Set(1718000000000);
  EXPECT_EQ(HttpHelper::GetTimeStamp(), 1718000000000);

  // The game clock holds local wall time; the stamp is its UTC.
  TimeMgr::Instance().SyncTime(DateTime::FromMs(1800000000000 + 2 * 3600 * 1000));
  // The synced time was two hours, 7200000 ms, ahead of UTC, and the clock's offset takes them off
  // again.
  EXPECT_EQ(HttpHelper::GetTimeStamp(), 1800000000000);
  engine_->Advance(1.0f);
  // The game clock runs on with the engine's frames while the device clock stands still. The 20 ms
  // leave room for the rounding of frame times.
  EXPECT_NEAR(static_cast<double>(HttpHelper::GetTimeStamp()), 1800000001000.0, 20.0);

  TimeMgr::Instance().isUseNetTime = false;
  // Back on the device clock, which has not moved since it was set.
  EXPECT_EQ(HttpHelper::GetTimeStamp(), 1718000000000);
}

}  // namespace
}  // namespace tt::testing
