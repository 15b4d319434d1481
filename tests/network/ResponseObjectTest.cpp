// The answer envelope: its code, data and time stamp, and answers that are broken.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "network/ResponseObject.h"

namespace tt::testing {
namespace {

// Checks that ParseResponse keeps two kinds of failure apart. A text without a usable envelope
// gives no result at all; an envelope with a numeric code but absent, null or ill-formed data
// gives a result whose data is empty. Currency is the payload asked for, and the captured log
// shows how many texts drew a complaint.
struct Currency {
  std::string country;
  std::string currency;
  double dollar_currency_rate = 0;
  double scale = 0;
};
// Has to stand in Currency's own namespace, because the JSON library finds these conversions by
// argument-dependent lookup.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Currency, country, currency, dollar_currency_rate, scale)

TEST(ResponseObjectTest, CodeDataAndTimestamp) {
  log::ScopedCapture capture;
  auto r = ParseResponse<Currency>(
      R"({"code": 10000, "data": {"country": "BR", "currency": "R$", "dollar_currency_rate": 5.1}, "timestamp": 1718000000000})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->code, 10000);
  EXPECT_EQ(r->timestamp, 1718000000000);
  ASSERT_TRUE(r->data);
  EXPECT_EQ(r->data->currency, "R$");
  EXPECT_DOUBLE_EQ(r->data->dollar_currency_rate, 5.1);
  EXPECT_DOUBLE_EQ(r->data->scale, 0);  // missing keys keep the default
  EXPECT_EQ(capture->CountAtLeast(log::Level::Warning), 0);
}

TEST(ResponseObjectTest, BrokenAnswersGiveNothingOrNoData) {
  log::RemoveSink(log::StderrSink());
  log::ScopedCapture capture;
  struct Case {
    const char* text;
    bool parsed;
    bool data;
  } cases[] = {
      {R"({"code": 10006})", true, false},                       // no data on a failure
      {R"({"code": 10006, "data": null})", true, false},
      {R"({"code": 10000, "data": {"scale": "lots"}})", true, false},  // data of the wrong form
      {R"({"code": 10000, "data": [1, 2]})", true, false},
      {R"({"code": "ok", "data": {}})", false, false},
      {R"({"data": {}})", false, false},
      {"<html>502</html>", false, false},
      {"", false, false},
      {"[10000]", false, false},
  };
  for (const Case& c : cases) {
    auto r = ParseResponse<Currency>(c.text);
    EXPECT_EQ(r.has_value(), c.parsed) << c.text;
    if (r) {
      EXPECT_EQ(r->data.has_value(), c.data) << c.text;
    }
  }
  // At one message each, the two texts with data of the wrong form and the five refused ones make
  // seven, which leaves absent and null data silent.
  EXPECT_EQ(capture->Count("ResponseObject:"), 7);
  // Reached even when a case fails, since the loop uses EXPECT only; an ASSERT there could leave
  // the sink off for later tests.
  log::AddSink(log::StderrSink());
}

}  // namespace
}  // namespace tt::testing
