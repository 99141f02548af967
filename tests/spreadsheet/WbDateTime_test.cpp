/*
 * Checks the conversion between date-time values and spreadsheet serials in the 1900 and 1904 date
 * systems, together with range limits, file times and ISO texts. Fixed tables cover the edges. A
 * wider comparison draws random moments, writes their calendar parts to a scratch file, lets a
 * Python script turn them into serials with openpyxl, and compares both directions of the
 * conversion with that output. It is skipped where openpyxl can't be imported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "KV_SysExceptions.h"
#include "TestSupport.h"
#include "WbDateTime.h"
#include "WbMessages.h"

using namespace vl;
using namespace vl::xls;

// In the 1900 system the early dates are shifted by one day: 2.0 gives 1.0 and 59.5 gives 58.5,
// while values from 60 on are kept. The mapping is therefore not one to one, as serials 59 and 60
// both read back as 60. The 1904 system subtracts 1462 throughout, so 45000.5 gives 43538.5.
TEST(WbDateTime, SerialsOfBothDateSystems) {
  const struct {
    bool Dates1904;
    double DateTime, Serial;
  } to_serial[] = {{false, 1.0, 1.0}, {false, 2.0, 1.0}, {false, 59.5, 58.5}, {false, 60.0, 60.0},
                   {false, 61.0, 61.0}, {false, -5.25, -5.25}, {true, 1462.0, 0.0}, {true, 45000.5, 43538.5}};
  for (const auto& c : to_serial) EXPECT_EQ(TWbDateTime::ToOADate(c.Dates1904, c.DateTime), c.Serial) << c.DateTime;
  const struct {
    bool Dates1904;
    double Serial, DateTime;
  } from_serial[] = {{false, 0.0, 1.0}, {false, 59.0, 60.0}, {false, 60.0, 60.0}, {false, 61.0, 61.0},
                     {true, 0.0, 1462.0}};
  for (const auto& c : from_serial) EXPECT_EQ(TWbDateTime::FromOADate(c.Dates1904, c.Serial), c.DateTime) << c.Serial;
}

TEST(WbDateTime, LimitsAreInvalid) {
  // Both limits are themselves invalid, so the last accepted day is 2958465. NaN has to be refused
  // as well, although comparisons with it are false.
  for (double invalid : {-657435.0, 2958466.0, std::nan("")}) {
    double serial = 7;
    EXPECT_FALSE(TWbDateTime::TryToOADate(false, invalid, serial));
    EXPECT_EQ(serial, 7);
    try {
      TWbDateTime::ToOADate(false, invalid);
      ADD_FAILURE();
    } catch (const EDudiDurCoreException& e) {
      EXPECT_EQ(e.ErrorCode, WbErr::feParamOutOfRange);
      // The expected text is built for the two numeric limits; for NaN the error code is enough.
      if (!std::isnan(invalid)) {
        EXPECT_EQ(e.Message(), u"Invalid value for parameter \"Date\": " +
                                   UnicodeString(invalid < 0 ? u"-657435" : u"2958466") +
                                   u" is not on the range -657435 - 2958466");
      }
    }
  }
  // The limit applies to the date after the 1462 days are added. Unlike TryToOADate, which leaves
  // its output alone, this failure sets the output to 0.
  TDateTime value = 5;
  EXPECT_FALSE(TWbDateTime::TryFromOADate(true, 2958466.0 - 1462.0, value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(TWbDateTime::IsValidDate(false, 2958465.0));
  EXPECT_FALSE(TWbDateTime::IsValidDate(false, -657436.0));
  EXPECT_THROW(TWbDateTime::FromOADate(false, 3e6), EDudiDurCoreException);
}

TEST(WbDateTime, FileTimesAndIsoTexts) {
  EXPECT_EQ(TWbDateTime::FromFileTimeUtc(0), -109205.0);
  EXPECT_EQ(TWbDateTime::ToFileTimeUtc(-109205.0), 0);
  // 1970-01-01 is 11644473600 seconds after 1601-01-01.
  EXPECT_EQ(TWbDateTime::ToFileTimeUtc(25569.0), 116444736000000000);
  // The extra 9999 units of 100 nanoseconds are 0.9999 milliseconds and are dropped, not rounded
  // up.
  EXPECT_EQ(TWbDateTime::FromFileTimeUtc(116444736000009999), 25569.0);  // whole milliseconds
  // 1e13 days are about 8.6e24 units of 100 nanoseconds, far beyond a 64-bit integer.
  EXPECT_THROW(TWbDateTime::ToFileTimeUtc(1e13), EIntOverflow);
  EXPECT_EQ(TWbDateTime::ToISO8601(45292.75), u"2024-01-01T18:00:00Z");
  EXPECT_EQ(TWbDateTime::ToISO8601(-693593.0 + 1), u"0001-01-02T00:00:00Z");
}

namespace {

// The calendar parts go to the script and Value goes to the code under test; both describe the
// same moment.
struct TSample {
  int Year, Month, Day, Hour, Minute, Second, MilliSecond;
  TDateTime Value;
};

// Date-times spread over the years from the first day on, at whole milliseconds.
std::vector<TSample> Samples(int first_year, int first_month, int first_day, size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  TDateTime first = 0, last = 0;
  TryEncodeDate(first_year, first_month, first_day, first);
  TryEncodeDate(9999, 12, 31, last);
  // The upper bound is excluded, so adding 1 takes in the whole of the last day.
  std::uniform_real_distribution<double> day(first, last + 1);
  std::vector<TSample> samples;
  while (samples.size() < count) {
    // Cutting to whole milliseconds keeps the sample exact in the script, which receives no finer
    // part.
    const double ms = std::floor(day(random) * MSecsPerDay);
    const TDateTime value = ms / MSecsPerDay;
    const TDateTimeParts p = DecodeDateTime(value);
    samples.push_back({p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.MilliSecond, value});
  }
  return samples;
}

// openpyxl's serials of the samples, one per line.
std::vector<double> ReferenceSerials(const std::vector<TSample>& samples, bool dates1904,
                                     const std::filesystem::path& dir) {
  const std::filesystem::path input = dir / (dates1904 ? "dates1904.txt" : "dates1900.txt");
  {
    std::ofstream out(input);
    for (const TSample& s : samples)
      out << s.Year << ' ' << s.Month << ' ' << s.Day << ' ' << s.Hour << ' ' << s.Minute << ' ' << s.Second << ' '
          << s.MilliSecond << '\n';
  }
  const std::string script =
      "import sys, datetime\n"
      "from openpyxl.utils.datetime import to_excel, CALENDAR_MAC_1904, CALENDAR_WINDOWS_1900\n"
      "epoch = CALENDAR_MAC_1904 if sys.argv[2] == '1904' else CALENDAR_WINDOWS_1900\n"
      "for line in open(sys.argv[1]):\n"
      "    y, mo, d, h, mi, s, ms = map(int, line.split())\n"
      "    print(repr(to_excel(datetime.datetime(y, mo, d, h, mi, s, ms * 1000), epoch)))\n";
  // With -c, Python puts the file path in sys.argv[1] and the date system in sys.argv[2].
  const test::TProgramResult result = test::RunReferenceTool(
      {"/usr/bin/python3", "-c", script, input.string(), dates1904 ? "1904" : "1900"}, input);
  std::vector<double> serials;
  std::istringstream lines(result.Output);
  // Reading stops at the first text that is no number, so a failed script yields a short list,
  // which the caller detects by its size.
  for (double serial; lines >> serial;) serials.push_back(serial);
  return serials;
}

}  // namespace

TEST(WbDateTime, groundtruth_serials_agree_with_openpyxl) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}).ExitCode != 0)
    GTEST_SKIP() << "python3-openpyxl absent";
  const std::filesystem::path dir = test::ScratchDir("xls_dates");
  constexpr double kMillisecond = 1.0 / MSecsPerDay;
  int agree = 0, total = 0;
  for (const bool dates1904 : {false, true}) {
    // The 1900 samples begin on 1 March 1900, value 61, past the shifted early dates that the
    // table test covers.
    const std::vector<TSample> samples =
        dates1904 ? Samples(1904, 1, 1, 10000, 1904) : Samples(1900, 3, 1, 10000, 1900);
    const std::vector<double> reference = ReferenceSerials(samples, dates1904, dir);
    // Must stop the test on a mismatch, since the loop indexes both lists together.
    ASSERT_EQ(reference.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i, ++total) {
      const double serial = TWbDateTime::ToOADate(dates1904, samples[i].Value);
      const TDateTime back = TWbDateTime::FromOADate(dates1904, reference[i]);
      const bool same = std::fabs(serial - reference[i]) <= kMillisecond &&
                        std::fabs(back - samples[i].Value) <= kMillisecond;
      agree += same;
      // total has not yet counted this sample, so total - agree is the number of earlier
      // mismatches; the first five are reported in detail.
      if (!same && total - agree < 5)
        ADD_FAILURE() << samples[i].Year << '-' << samples[i].Month << '-' << samples[i].Day << ": " << serial
                      << " against " << reference[i];
    }
  }
  std::printf("dates: %d of %d agree\n", agree, total);
  EXPECT_EQ(agree, total);
}
