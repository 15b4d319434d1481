/*
 * Checks hex and Base64 text, MD5, SHA-256, HMAC, AES-256 in CBC mode, DES in ECB mode and random
 * bytes, mostly against published vectors and by round trips. Calls that can fail return an
 * optional, and the tests look at both the missing value and the log: a wrong key or IV size is
 * logged as an error, while malformed ciphertext quietly gives nullopt. Hex() turns the vectors'
 * text into bytes, and NistCbc supplies the AES tests with one key, IV and message. The DES tests
 * depend on OpenSSL's legacy provider, so its absence is tried out in a separate process.
 */
#include "engine/crypto/Crypto.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/log/Log.h"

namespace tt::crypto {
namespace {

// A mistyped vector is reported with its text and becomes empty bytes. EXPECT is needed here
// because gtest's ASSERT macros return without a value and so do not compile in a function that
// returns one.
Bytes Hex(std::string_view h) {
  auto b = FromHex(h);
  EXPECT_TRUE(b.has_value()) << h;
  return b.value_or(Bytes{});
}

TEST(Hex, RoundTripsAndRejectsBadDigits) {
  EXPECT_EQ(ToHex(Bytes{0x00, 0x0f, 0xa5, 0xff}), "000fa5ff");
  // Capitals are accepted on input, while ToHex() writes small letters.
  EXPECT_EQ(FromHex("000FA5ff"), (Bytes{0x00, 0x0f, 0xa5, 0xff}));
  EXPECT_EQ(FromHex(""), Bytes{});
  // Three digits leave half a byte over, so the whole text is refused rather than cut short.
  EXPECT_FALSE(FromHex("abc").has_value());
  EXPECT_FALSE(FromHex("zz").has_value());
}

TEST(Digest, Md5KnownAnswers) {
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
  // UTF-8 bytes are hashed as they are (the store hashes key texts this way).
  EXPECT_EQ(Md5Hex("_coin_count").size(), 32u);
  // Md5() returns the 16 raw bytes, and Md5Hex() the same digest as 32 digits.
  EXPECT_EQ(Md5(View("abc")), Hex("900150983cd24fb0d6963f7d28e17f72"));
}

TEST(Digest, Sha256KnownAnswer) {
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// RFC 4231 test cases 1, 2 and 6 (key longer than the block).
TEST(Hmac, Rfc4231Vectors) {
  EXPECT_EQ(ToHex(HmacSha256(Bytes(20, 0x0b), View("Hi There"))),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  EXPECT_EQ(HmacSha256Hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // 131 bytes are more than the 64-byte block of SHA-256, so HMAC has to hash the key down to 32
  // bytes before using it.
  EXPECT_EQ(ToHex(HmacSha256(Bytes(131, 0xaa), View("Test Using Larger Than Block-Size Key - Hash Key First"))),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(Hmac, EmptyKeyAndSignatureLength) {
  // Known value of HMAC-SHA256 with an empty key over an empty message.
  EXPECT_EQ(HmacSha256Hex("", ""), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
  // A request signature is the URL-safe text of the 32-byte MAC: 43 characters.
  EXPECT_EQ(Base64UrlEncode(HmacSha256(View("secret"), View("GET\n/api\na=1\n"))).size(), 43u);
}

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt).
struct NistCbc : ::testing::Test {
  // gtest builds a new fixture for each test, so a test may alter these members without affecting
  // the next one.
  Bytes key = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  Bytes iv = Hex("000102030405060708090a0b0c0d0e0f");
  // Exactly four 16-byte blocks. The last byte is 0x10, so stripping trailing zeros after
  // decryption removes nothing.
  Bytes plain = Hex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  Bytes cipher = Hex(
      "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
      "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
};

TEST_F(NistCbc, ZeroPaddingAddsNoBlockToAlignedInput) {
  EXPECT_EQ(AesCbcEncrypt(plain, key, iv, Padding::Zero), cipher);
  EXPECT_EQ(AesCbcDecrypt(cipher, key, iv, Padding::Zero), plain);
}

TEST_F(NistCbc, Pkcs7AddsAFullBlock) {
  auto out = AesCbcEncrypt(plain, key, iv, Padding::Pkcs7);
  ASSERT_TRUE(out);
  // 64 bytes already fill their blocks, so PKCS#7 adds sixteen bytes of 0x10: 64 + 16 = 80.
  ASSERT_EQ(out->size(), 80u);
  // In CBC a block depends on the ones before it but not on later ones, so the padding block
  // leaves the first 64 bytes equal to the vector.
  EXPECT_EQ(Bytes(out->begin(), out->begin() + 64), cipher);
  EXPECT_EQ(AesCbcDecrypt(*out, key, iv, Padding::Pkcs7), plain);
}

TEST_F(NistCbc, CiphertextLengthsByPadding) {
  struct Case {
    size_t plainLen;
    Padding padding;
    size_t cipherLen;
  };
  // Zero padding rounds up to the next multiple of 16 and leaves full blocks alone, so 16 stays 16
  // and 0 stays 0. PKCS#7 gives (n / 16 + 1) * 16, so 16 becomes 32 and even empty input takes one
  // block.
  const Case cases[] = {
      {0, Padding::Zero, 0},   {1, Padding::Zero, 16},  {15, Padding::Zero, 16},  {16, Padding::Zero, 16},
      {17, Padding::Zero, 32}, {32, Padding::Zero, 32}, {0, Padding::Pkcs7, 16},  {15, Padding::Pkcs7, 16},
      {16, Padding::Pkcs7, 32}, {17, Padding::Pkcs7, 32},
  };
  for (const Case& c : cases) {
    // The filler must not be a zero byte, or the zero-padding cases would lose it again when
    // decrypting.
    Bytes p(c.plainLen, 'x');
    auto out = AesCbcEncrypt(p, key, iv, c.padding);
    ASSERT_TRUE(out) << c.plainLen;
    EXPECT_EQ(out->size(), c.cipherLen) << "plain " << c.plainLen << " pkcs7 " << (c.padding == Padding::Pkcs7);
    EXPECT_EQ(AesCbcDecrypt(*out, key, iv, c.padding), p) << c.plainLen;
  }
}

TEST_F(NistCbc, ZeroPaddingIsZeroBytesAndDecryptStripsTrailingZeros) {
  // "abc" zero-padded must equal the encryption of "abc" followed by 13 zero bytes.
  Bytes abc = ToBytes("abc");
  Bytes manual = abc;
  manual.resize(16, 0);
  EXPECT_EQ(AesCbcEncrypt(abc, key, iv, Padding::Zero), AesCbcEncrypt(manual, key, iv, Padding::Zero));
  // Zeros that belonged to the value are lost too (a documented property of the mode).
  Bytes withZeros = {'a', 0, 'b', 0, 0};
  auto enc = AesCbcEncrypt(withZeros, key, iv, Padding::Zero);
  ASSERT_TRUE(enc);
  // The five bytes are filled with eleven more zeros, and decryption strips the whole run at the
  // end. The zero between 'a' and 'b' stays because a non-zero byte follows it.
  EXPECT_EQ(AesCbcDecrypt(*enc, key, iv, Padding::Zero), (Bytes{'a', 0, 'b'}));
}

TEST_F(NistCbc, WrongKeyNeverGivesThePlaintext) {
  Bytes wrong = key;
  // A single flipped key bit is enough to change the whole result.
  wrong[0] ^= 1;
  Bytes msg = ToBytes("the player's coin count: 1234");
  auto enc7 = AesCbcEncrypt(msg, key, iv, Padding::Pkcs7);
  auto encZ = AesCbcEncrypt(msg, key, iv, Padding::Zero);
  ASSERT_TRUE(enc7 && encZ);
  auto dec7 = AesCbcDecrypt(*enc7, wrong, iv, Padding::Pkcs7);
  // Garbage can end in something that looks like valid padding, for instance a last byte of 01,
  // about once in 256 keys. So both outcomes are accepted, as long as the message does not come
  // back.
  EXPECT_TRUE(!dec7 || *dec7 != msg);
  auto decZ = AesCbcDecrypt(*encZ, wrong, iv, Padding::Zero);
  ASSERT_TRUE(decZ);  // zero padding cannot tell: garbage comes back
  EXPECT_NE(*decZ, msg);
}

TEST_F(NistCbc, BadSizesAreRefusedWithoutThrowing) {
  log::ScopedCapture cap;
  // 15 and 17 are not multiples of the 16-byte block, so this cannot be CBC output whatever the
  // padding.
  EXPECT_FALSE(AesCbcDecrypt(Bytes(15, 0), key, iv, Padding::Zero));
  EXPECT_FALSE(AesCbcDecrypt(Bytes(17, 0), key, iv, Padding::Pkcs7));
  // PKCS#7 output holds at least one block, so empty input is malformed here. With zero padding it
  // is the proper encryption of an empty value, as the next line shows.
  EXPECT_FALSE(AesCbcDecrypt(Bytes{}, key, iv, Padding::Pkcs7));
  EXPECT_EQ(AesCbcDecrypt(Bytes{}, key, iv, Padding::Zero), Bytes{});
  // Corrupted last block: PKCS#7 check fails.
  auto enc = AesCbcEncrypt(plain, key, iv, Padding::Pkcs7);
  ASSERT_TRUE(enc);
  // One changed byte scrambles the whole last block on decryption, and that block held nothing but
  // the sixteen padding bytes.
  enc->back() ^= 0x55;
  EXPECT_FALSE(AesCbcDecrypt(*enc, key, iv, Padding::Pkcs7));
  EXPECT_EQ(cap->CountAtLeast(log::Level::Warning), 0) << "bad ciphertext is data, not a fault";

  EXPECT_FALSE(AesCbcEncrypt(plain, Bytes(31, 1), iv, Padding::Zero));
  EXPECT_FALSE(AesCbcEncrypt(plain, key, Bytes(8, 1), Padding::Zero));
  // 16 bytes would be a proper AES-128 key, but these functions take 32-byte keys alone.
  EXPECT_FALSE(AesCbcDecrypt(cipher, Bytes(16, 1), iv, Padding::Zero));
  // One error for each wrong key or IV size just above; the bad ciphertexts before them added
  // none.
  EXPECT_EQ(cap->CountAtLeast(log::Level::Error), 3);
}

TEST(Aes, KeyTextAndBase64IvAsTheStoreUsesThem) {
  // 32 characters of key text are the 32 key bytes; the IV comes from 24 Base64 characters.
  std::string keyText = "0123456789abcdef0123456789abcdef";
  auto iv = Base64Decode("AAECAwQFBgcICQoLDA0ODw==");
  ASSERT_TRUE(iv);
  ASSERT_EQ(iv->size(), 16u);
  std::string value(16, 'v');
  auto enc = AesCbcEncrypt(View(value), View(keyText), *iv, Padding::Zero);
  ASSERT_TRUE(enc);
  // 16 bytes become 24 Base64 characters, which also shows that zero padding added no block.
  EXPECT_EQ(Base64Encode(*enc).size(), 24u);
  // A 17th byte opens a second block, so the result doubles to 32 bytes.
  auto enc17 = AesCbcEncrypt(View(value + "w"), View(keyText), *iv, Padding::Zero);
  ASSERT_TRUE(enc17);
  EXPECT_EQ(enc17->size(), 32u);
  auto dec = AesCbcDecrypt(*Base64Decode(Base64Encode(*enc)), View(keyText), *iv, Padding::Zero);
  ASSERT_TRUE(dec);
  EXPECT_EQ(ToString(*dec), value);
}

TEST(Des, EcbKnownAnswersWithPkcs7) {
  // ASSERT stops the test here, since without DES none of the answers below could be checked.
  ASSERT_TRUE(DesAvailable());
  // The textbook block 0123456789ABCDEF under 133457799BBCDFF1 gives 85E813540F0AB405;
  // PKCS#7 then adds a whole block of 08 bytes.
  auto out = DesEcbEncrypt(Hex("0123456789abcdef"), Hex("133457799bbcdff1"));
  ASSERT_TRUE(out);
  EXPECT_EQ(ToHex(*out), "85e813540f0ab405fdf2e174492922f8");
  // Weak-pattern vector: 8787878787878787 under 0E329232EA6D0D73 encrypts to zeros.
  auto zero = DesEcbEncrypt(Hex("8787878787878787"), Hex("0e329232ea6d0d73"));
  ASSERT_TRUE(zero);
  // The first 16 hex digits are the vector's 8-byte block; what follows is the encrypted padding.
  EXPECT_EQ(ToHex(*zero).substr(0, 16), "0000000000000000");

  auto hello = DesEcbEncrypt(View("hello world"), View("12345678"));
  ASSERT_TRUE(hello);
  // 11 bytes of text and five bytes of 05 make two 8-byte blocks.
  EXPECT_EQ(ToHex(*hello), "28dba02eb5f6dd475d82e3681c83bb77");
  EXPECT_EQ(DesEcbDecrypt(*hello, View("12345678")), ToBytes("hello world"));
  auto empty = DesEcbEncrypt(Bytes{}, View("12345678"));
  ASSERT_TRUE(empty);
  // Empty input is still one block, made of eight 08 bytes.
  EXPECT_EQ(ToHex(*empty), "feb959b7d4642fcb");
  EXPECT_EQ(DesEcbDecrypt(*empty, View("12345678")), Bytes{});
}

TEST(Des, RoundTripsAndRefusesBadInput) {
  Bytes key = ToBytes("k3y-8byt");
  // The lengths lie on both sides of the 8-byte block edge, and one of them spans many blocks.
  for (size_t n : {0u, 1u, 7u, 8u, 9u, 100u}) {
    Bytes p(n, static_cast<uint8_t>('a' + n % 26));
    auto enc = DesEcbEncrypt(p, key);
    ASSERT_TRUE(enc);
    // There is at least one padding byte, so 7 gives 8, 8 gives 16 and 100 gives 104.
    EXPECT_EQ(enc->size(), (n / 8 + 1) * 8);
    EXPECT_EQ(DesEcbDecrypt(*enc, key), p);
  }
  log::ScopedCapture cap;
  EXPECT_FALSE(DesEcbDecrypt(Bytes(7, 0), key));
  EXPECT_FALSE(DesEcbDecrypt(Bytes{}, key));
  EXPECT_FALSE(DesEcbEncrypt(View("x"), View("1234567")));
  EXPECT_FALSE(DesEcbEncrypt(View("x"), View("123456789")));
  // These two come from the keys of 7 and 9 bytes; ciphertext of a bad length is refused without
  // an error in the log.
  EXPECT_EQ(cap->CountAtLeast(log::Level::Error), 2);
  auto enc = DesEcbEncrypt(View("some json body"), key);
  ASSERT_TRUE(enc);
  auto dec = DesEcbDecrypt(*enc, ToBytes("other-ky"));
  // As with AES, a wrong key may happen to produce valid padding, so a different text passes as
  // well as nullopt.
  EXPECT_TRUE(!dec || *dec != ToBytes("some json body"));
}

// In a fresh process with no module folder the legacy provider cannot load: one error,
// then every DES call answers nullopt and nothing else breaks.
TEST(DesDeathTest, MissingLegacyProviderIsLoggedOnceAndRefused) {
  // In this style the child process runs the test binary afresh, so no earlier DES test can have
  // loaded the provider in it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child answers through its exit code: 0 if all holds, otherwise 10 plus the number of
  // provider errors, so 12 means the error was logged twice. The environment and log changes stay
  // in the child, and _Exit() ends it without running destructors or exit handlers.
  EXPECT_EXIT(
      {
        setenv("OPENSSL_MODULES", "/nonexistent-ossl-modules", 1);
        log::RemoveSink(log::StderrSink());
        log::ScopedCapture cap;
        bool refused = !DesEcbEncrypt(View("x"), View("12345678")) && !DesEcbDecrypt(Bytes(8, 0), View("12345678")) &&
                       !DesAvailable();
        bool aesFine = AesCbcEncrypt(View("x"), Bytes(32, 1), Bytes(16, 2), Padding::Zero).has_value();
        int errors = cap->Count("legacy provider");
        std::_Exit(refused && aesFine && errors == 1 ? 0 : 10 + errors);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(std::string_view(plain)), encoded);
    EXPECT_EQ(Base64Decode(encoded), ToBytes(plain)) << encoded;
    // The expected URL-safe text is the standard one without its '=' signs; these vectors contain
    // no '+' or '/' that would also differ.
    std::string url = encoded;
    while (!url.empty() && url.back() == '=') url.pop_back();
    EXPECT_EQ(Base64UrlEncode(std::string_view(plain)), url);
    EXPECT_EQ(Base64UrlDecode(url), ToBytes(plain)) << url;
    EXPECT_EQ(Base64UrlDecode(encoded), ToBytes(plain)) << "URL-safe decode takes padding too: " << encoded;
  }
}

TEST(Base64, UrlSafeAlphabet) {
  // Chosen so that the 6-bit groups are 62, 63, 62, 63, the two values where the alphabets differ.
  Bytes b = {0xFB, 0xFF, 0xBF};
  EXPECT_EQ(Base64Encode(b), "+/+/");
  EXPECT_EQ(Base64UrlEncode(b), "-_-_");
  EXPECT_EQ(Base64UrlDecode("-_-_"), b);
  // Two bytes give the groups 62, 63 and 60, the last one filled up with zero bits; 60 is '8' in
  // both alphabets.
  EXPECT_EQ(Base64UrlEncode(Bytes{0xFB, 0xFF}), "-_8");
  EXPECT_EQ(Base64UrlDecode("-_8"), (Bytes{0xFB, 0xFF}));
  EXPECT_EQ(Base64Decode("+/+/"), b);
}

TEST(Base64, InvalidInputGivesNullopt) {
  // Among these are incomplete padding, padding at the front, data after padding, foreign
  // characters and the URL-safe alphabet. A lone last character, as in "A" or "Zm9vY", carries 6
  // bits and so cannot make a byte.
  for (const char* bad : {"Zg=", "Z===", "Zm9v!", "Zg==Zg==", "A", "Zm9vY", "=Zm9", "Zm9v-_", "Zg=a"})
    EXPECT_FALSE(Base64Decode(bad)) << bad;
  // Padding may be left out here, but if present it must be complete, so "Zg=" fails. The standard
  // '+' and '/' are refused as well.
  for (const char* bad : {"+/+/", "A", "Zm9vY", "Zg=", "Z===", "Zm9v$", "Zg==Zg"}) EXPECT_FALSE(Base64UrlDecode(bad)) << bad;
  // Line-wrapped standard input is fine.
  EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy\n"), ToBytes("foobar"));
}

TEST(Base64, RoundTripsEveryByteValue) {
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  // Divided by 3 these leave 2, 0 and 1, so each possible tail of the encoding is met; the
  // 256-byte run contains each byte value once.
  for (size_t len : {254u, 255u, 256u}) {
    Bytes part(all.begin(), all.begin() + static_cast<long>(len));
    EXPECT_EQ(Base64Decode(Base64Encode(part)), part);
    EXPECT_EQ(Base64UrlDecode(Base64UrlEncode(part)), part);
  }
}

TEST(Random, BytesDiffer) {
  Bytes a = RandomBytes(16);
  Bytes b = RandomBytes(16);
  ASSERT_EQ(a.size(), 16u);
  // Two equal 16-byte results would be a chance of 1 in 2^128, so this does not fail at random.
  EXPECT_NE(a, b);
  EXPECT_TRUE(RandomBytes(0).empty());
}

}  // namespace
}  // namespace tt::crypto
