/*
 * Checks how a list of command line words becomes a set of options, or one exact error line. Parse
 * returns an optional: on success the fields are read through it, and on refusal it is empty and
 * err holds the message. The tests need no engine or host, as parsing works on plain strings. The
 * messages are compared letter by letter, so changing their wording or the list of options means
 * changing this table too.
 */
#include "host/DesktopOptions.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

TEST(DesktopOptions, ParsesEveryOption) {
  std::string err;
  auto o = DesktopOptions::Parse({"--headless", "--autoplay", "--shots", "/tmp/s", "--data-dir", "/tmp/d", "--seed",
                                  "42", "--level", "3-12", "--levels", "5", "--demo", "widgets", "--console", "--ab",
                                  "842.switch_norm=1", "--ab", "983=[{\"live_cd\": 1.5}]"},
                                 err);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->headless);
  EXPECT_TRUE(o->autoplay);
  EXPECT_EQ(o->shotsDir, "/tmp/s");
  EXPECT_EQ(o->dataDir, "/tmp/d");
  EXPECT_EQ(o->seed, 42u);
  // "3-12" is split at the dash into chapter 3 and level 12.
  EXPECT_EQ(o->chapter, 3);
  EXPECT_EQ(o->level, 12);
  EXPECT_EQ(o->maxLevels, 5);
  EXPECT_EQ(o->demo, "widgets");
  EXPECT_TRUE(o->console);
  // A repeated --ab adds to the list and keeps the order given.
  EXPECT_EQ(o->abOverrides, (std::vector<std::string>{"842.switch_norm=1", "983=[{\"live_cd\": 1.5}]"}));
  EXPECT_FALSE(o->decorate);
  // Parsed separately, because --decorate is refused together with --level or --demo.
  auto d = DesktopOptions::Parse({"--decorate", "--autoplay"}, err);
  ASSERT_TRUE(d) << err;
  EXPECT_TRUE(d->decorate);
}

// Covers missing values, an option standing where a value belongs, numbers out of range or with
// trailing letters, and pairs that exclude each other.
TEST(DesktopOptions, RefusesBadArgumentsWithOneClearLine) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--bogus"},
       "unknown option '--bogus'; the options are --level --decorate --autoplay --headless --shots --levels --seed --data-dir "
       "--assets --settings --demo --ab --console --verbose --help"},
      {{"--level", "3"}, "--level takes CHAPTER-LEVEL, like 1-3, not '3'"},
      {{"--level", "0-2"}, "--level takes CHAPTER-LEVEL, like 1-3, not '0-2'"},
      {{"--level", "a-b"}, "--level takes CHAPTER-LEVEL, like 1-3, not 'a-b'"},
      {{"--seed", "-4"}, "--seed takes a whole number, not '-4'"},
      {{"--seed", "12x"}, "--seed takes a whole number, not '12x'"},
      {{"--shots"}, "--shots needs a value (--shots DIR)"},
      {{"--shots", "--headless"}, "--shots needs a value (--shots DIR)"},
      {{"--settings"}, "--settings needs a value (--settings PATH)"},
      {{"--levels", "0"}, "--levels takes a positive whole number, not '0'"},
      {{"--ab", "842"}, "--ab takes ID.MEMBER=VALUE or ID=JSON, like 842.switch_norm=1, not '842'"},
      {{"--ab", "abc.x=1"}, "--ab takes ID.MEMBER=VALUE or ID=JSON, like 842.switch_norm=1, not 'abc.x=1'"},
      {{"--ab", "842.=1"}, "--ab takes ID.MEMBER=VALUE or ID=JSON, like 842.switch_norm=1, not '842.=1'"},
      {{"--ab", "=1"}, "--ab takes ID.MEMBER=VALUE or ID=JSON, like 842.switch_norm=1, not '=1'"},
      {{"--decorate", "--level", "1-2"}, "--decorate opens the decorating mode and cannot be combined with --level"},
      {{"--demo", "widgets", "--decorate"}, "--decorate opens the decorating mode and cannot be combined with --demo"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(DesktopOptions::Parse(c.args, err)) << c.args[0];
    EXPECT_EQ(err, c.message);
  }
}

}  // namespace
}  // namespace tt
