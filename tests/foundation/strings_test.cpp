/*
 * Checks the string helpers and SString by comparing what they produce with literal expectations.
 * The areas covered are StrFormat's conversions, flags, width and precision, how it measures
 * output that does not fit, byte-wise comparisons and their order for null, number parsing,
 * searching, in-place replacement, and SString's capacity steps and edits. Fmt passes variadic
 * arguments through StrFormatV into a 256-byte buffer, so every case it formats must stay under
 * 255 characters. Each argument is cast to i32 or u32 to match the conversion that reads it, and
 * %ld takes an i32 here as well.
 */
#include "foundation/SString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Wraps StrFormatV for the table below; building the std::string from buffer copies up to the
// terminator, so output cut at the buffer's end shows as a shorter string.
std::string Fmt(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  StrFormatV(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

TEST(StrFormat, ConversionsFlagsWidthAndPrecision) {
  // Every case is formatted when the array is built, and the loop compares them afterwards.
  struct Case {
    std::string got, want;
  } cases[] = {
      {Fmt("plain"), "plain"},
      {Fmt(""), ""},
      {Fmt("100%%"), "100%"},
      {Fmt("%d", i32(-42)), "-42"},
      {Fmt("%ld", i32(7)), "7"},
      {Fmt("%+d", i32(0)), "0"},
      {Fmt("%+d", i32(5)), "+5"},
      {Fmt("%+d", i32(-5)), "-5"},
      {Fmt("%u", u32(4000000000u)), "4000000000"},
      {Fmt("%04u", u32(7)), "0007"},
      {Fmt("%05d", i32(-42)), "00-42"},  // padding goes before the sign
      {Fmt("%5d|", i32(42)), "   42|"},
      {Fmt("%-4s|", "ab"), "ab  |"},
      {Fmt("%-04d|", i32(3)), "3000|"},  // zero padding also when left-aligned
      {Fmt("%.2s", "abcdef"), "ab"},
      {Fmt("%.2d", i32(12345)), "12"},  // precision cuts numbers too
      {Fmt("%6.3s|", "abcdef"), "   abc|"},
      {Fmt("%s|", static_cast<const char*>(nullptr)), "|"},
      {Fmt("%c%c", u32('o'), u32(0x100 + 'k')), "ok"},
      {Fmt("a%xb", i32(1)), "a"},  // an unknown conversion ends the output
      {Fmt("tail%"), "tail"},
      {Fmt("%d/%s/%u", i32(1), "two", u32(3)), "1/two/3"},
      {Fmt("%d", i32(-2147483647 - 1)), "-2147483648"},
  };
  // EXPECT_EQ prints both strings, so a failing case shows the text that its format produced.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(StrFormat, NeverWritesPastTheBufferAndMeasures) {
  std::string longText(20000, 'x');
  char small[8];
  std::memset(small, '#', sizeof small);
  // The size comes from the array: 8 bytes hold '[', six x's and the terminator, while the return
  // is the full length needed, 20000 plus two brackets = 20002.
  EXPECT_EQ(StrFormat(small, "[%s]", longText.c_str()), 20002u);
  EXPECT_STREQ(small, "[xxxxxx");
  // A null buffer of size 0 only measures: "12", '-' and "ab" give 5.
  EXPECT_EQ(StrFormat(nullptr, 0, "%d-%s", i32(12), "ab"), 5u);
  char untouched[4] = {'q', 'q', 'q', 0};
  // A null format returns 0 and leaves the buffer as it was.
  EXPECT_EQ(StrFormat(untouched, sizeof untouched, nullptr), 0u);
  EXPECT_STREQ(untouched, "qqq");

  SString s;
  // Format sizes its buffer from the measured length, 20000 characters plus the two angle
  // brackets.
  s.Format("<%s>", longText.c_str());  // would have overflowed a fixed temporary
  EXPECT_EQ(s.Length(), 20002u);
  s.FormatAppend("%s", longText.c_str());
  EXPECT_EQ(s.Length(), 40002u);
  // Four copies would need 80000 characters; capacity stops at kMaxCapacity and the text keeps one
  // less, leaving room for the terminator.
  s.Format("%s%s%s%s", longText.c_str(), longText.c_str(), longText.c_str(), longText.c_str());
  EXPECT_EQ(s.Capacity(), SString::kMaxCapacity);  // saturated, never wrapped
  EXPECT_EQ(s.Length(), SString::kMaxCapacity - 1u);
}

TEST(StrHelpers, ComparisonsUseSignedBytesAndFoldOnlyAsciiLetters) {
  // The result is the difference of the bytes as given, 'B' 66 minus 'a' 97 = -31, even though
  // folding decides whether they match.
  EXPECT_EQ(StrCompareNoCase("B", "a"), -31);
  EXPECT_EQ(StrCompareNoCase("HeLLo", "hello"), 0);
  EXPECT_EQ(StrCompare("a", "b"), -1);
  // When one string runs out, the result is the next byte of the longer one minus the terminator:
  // 'c' - 0.
  EXPECT_EQ(StrCompare("abc", "ab"), 'c');
  EXPECT_LT(StrCompare("\xE9", "a"), 0);  // 0xE9 is negative as a signed byte
  // Null sorts after any string: null first gives 1, null second gives -1, and two nulls also give
  // 1 rather than 0.
  EXPECT_EQ(StrCompare(nullptr, "a"), 1);
  EXPECT_EQ(StrCompare("a", nullptr), -1);
  EXPECT_EQ(StrCompareNoCase(nullptr, nullptr), 1);
  EXPECT_EQ(StrCompareNoCaseN("bsnd_fire", "BSND_water", 2), 0);  // always 5 characters
  // The two differ at the fifth character, inside the five compared, so a count of 9 still finds
  // them unequal.
  EXPECT_NE(StrCompareNoCaseN("bsndX", "bsndY", 9), 0);
  // As signed bytes 0xC0 is -64 and 0xE0 is -32, so the unfolded difference is -32.
  EXPECT_EQ(StrCompareNoCase("\xC0", "\xE0"), -32);  // no folding outside A-Z
}

TEST(StrHelpers, NumbersSearchAndEdits) {
  EXPECT_EQ(StrToInt("  -123abc"), -123);
  EXPECT_EQ(StrToInt("+7"), 7);
  EXPECT_EQ(StrToInt(nullptr), 0);
  EXPECT_EQ(StrToInt("\t5"), 0);                // only blanks are skipped
  // 40000 wraps in 16 bits: 40000 - 65536 = -25536.
  EXPECT_EQ(StrToShort("40000"), i16(-25536));  // 16-bit accumulator
  // Parsing stops at the first character that is not a digit, so a leading letter gives 0.
  EXPECT_EQ(StrToShort("x1"), 0);

  EXPECT_EQ(StrFind("hello world", "o"), 4);
  // An empty needle finds nothing and returns -1, not 0.
  EXPECT_EQ(StrFind("hello", ""), -1);
  EXPECT_EQ(StrFind(nullptr, "a"), -1);
  EXPECT_EQ(StrFindNoCase("Hello WORLD", "world"), 6);
  EXPECT_EQ(StrFindChar("abc", 'c'), 2);
  EXPECT_EQ(StrFindChar("", 'c'), -1);
  EXPECT_EQ(StrCount("aaaa", "aa"), 2);  // non-overlapping
  // Folding applies to both sides before counting, so each "aA" matches "aa".
  EXPECT_EQ(StrCountNoCase("aAaA", "aa"), 2);

  char buffer[32] = "one two one";
  // "one two one" grows from 11 to 15 characters, which fit the 32-byte buffer.
  EXPECT_TRUE(StrReplaceAll(buffer, sizeof buffer, "one", "three"));
  EXPECT_STREQ(buffer, "three two three");
  char tight[8] = "a-b-c";
  EXPECT_TRUE(StrReplaceAll(tight, sizeof tight, "-", "--"));  // 7 characters and the terminator fit
  EXPECT_STREQ(tight, "a--b--c");
  EXPECT_FALSE(StrReplaceAll(tight, sizeof tight, "-", "---"));  // 15 characters would not fit
  EXPECT_STREQ(tight, "a--b--c");                                // and nothing changed
}

TEST(StrHelpers, BoundedWritersAndSmallEdits) {
  char small[4];
  // The array's size bounds the copy: four bytes keep three characters and the terminator.
  StrCopy(small, "abcdef");
  EXPECT_STREQ(small, "abc");
  StrCopy(small, "a");
  // Appending also stops at the array's end.
  StrAppend(small, "bcdef");
  EXPECT_STREQ(small, "abc");
  StrCopy(small, "");
  StrAppendChar(small, 'x');
  // 'x' and then one character of "yzw" give "xy".
  StrAppendN(small, "yzw", 1);
  EXPECT_STREQ(small, "xy");

  // The caller owns the StrDup* results and releases them with delete[].
  char* left = StrDupLeft("abcdef", 2);
  char* right = StrDupRight("abcdef", 2);
  // Asking for more characters than the source has returns the whole source.
  char* whole = StrDupRight("ab", 5);
  EXPECT_STREQ(left, "ab");
  EXPECT_STREQ(right, "ef");
  EXPECT_STREQ(whole, "ab");
  delete[] left;
  delete[] right;
  delete[] whole;
  EXPECT_EQ(StrDup(nullptr), nullptr);

  char trim[] = "--Hello, world!!";
  // Only the leading dashes and trailing exclamation marks go; the comma and space inside stay.
  StrTrimNonAlnum(trim);
  EXPECT_STREQ(trim, "Hello, world");
  char none[] = "?!.";
  // Text with no letter or digit is trimmed to empty.
  StrTrimNonAlnum(none);
  EXPECT_STREQ(none, "");
  char digits[] = " 3 Level 12.";  // digits count as much as letters, at both ends
  StrTrimNonAlnum(digits);
  EXPECT_STREQ(digits, "3 Level 12");
  char rev[] = "abc";
  StrReverse(rev);
  EXPECT_STREQ(rev, "cba");

  // "apple" and "Umbrella" both take "an", so the first letter is checked in either case; empty
  // and null fall back to "a".
  EXPECT_STREQ(StrIndefiniteArticle("apple"), "an");
  EXPECT_STREQ(StrIndefiniteArticle("Umbrella"), "an");
  EXPECT_STREQ(StrIndefiniteArticle("sword"), "a");
  EXPECT_STREQ(StrIndefiniteArticle(""), "a");
  EXPECT_STREQ(StrIndefiniteArticle(nullptr), "a");

  u16 wide[4];
  // Four slots take three characters and the terminator, so 'c' is dropped and wide[3] is 0.
  StrWiden(wide, 4,
           "a\xE9"
           "bc");
  EXPECT_EQ(wide[0], u16('a'));
  EXPECT_EQ(wide[1], u16(0xFFE9));  // sign-extended
  EXPECT_EQ(wide[3], 0);

  char number[12];
  // 12 bytes hold the 11 characters of the smallest i32 and the terminator.
  IntToStr(-2147483647 - 1, number);
  EXPECT_STREQ(number, "-2147483648");
  UIntToStr(0, number);
  EXPECT_STREQ(number, "0");
}

TEST(SStringTest, CapacityFollowsTheGrowStep) {
  // Capacity rises in steps of 10 and must include the terminator: 9 characters plus 1 fit in 10,
  // while 10 plus 1 need 20.
  EXPECT_EQ(SString("123456789").Capacity(), 10);
  EXPECT_EQ(SString("1234567890").Capacity(), 20);
  // An empty or null source still gets one step of 10 and reads as an empty string.
  EXPECT_EQ(SString().Capacity(), 10);
  EXPECT_EQ(SString(nullptr).Capacity(), 10);
  EXPECT_STREQ(SString(nullptr).CStr(), "");

  SString s;
  s.Assign("1234567890");
  EXPECT_EQ(s.Capacity(), 20);
  // Assigning null leaves the text unchanged.
  s.Assign(nullptr);
  EXPECT_STREQ(s.CStr(), "1234567890");
  s.Assign("x");
  EXPECT_EQ(s.Capacity(), 20);  // shrinking keeps the buffer

  SString r("abcdefgh");  // capacity 10
  r.Reserve(5);           // 8 + 5 + 1 = 14 -> 20
  EXPECT_EQ(r.Capacity(), 20);
  // A copy keeps the source's capacity, not only what its text needs.
  SString copy(r);
  EXPECT_EQ(copy.Capacity(), 20);
  EXPECT_STREQ(copy.CStr(), "abcdefgh");
}

TEST(SStringTest, EditingOperations) {
  SString s("world");
  s.Prepend("hello ");
  s.AppendChar('!');
  EXPECT_STREQ(s.CStr(), "hello world!");
  s.Append(s.CStr());  // appending its own text while the buffer moves
  EXPECT_STREQ(s.CStr(), "hello world!hello world!");
  SString e;
  // Prepending to an empty string gives the same result as appending.
  e.PrependChar('x');
  EXPECT_STREQ(e.CStr(), "x");

  SString d("Day %day% of %DAY%");
  // The placeholder matches in either case, and every occurrence is replaced.
  d.ReplaceDay(12);
  EXPECT_STREQ(d.CStr(), "Day 12 of 12");

  SString r("bres_torch");
  // RemoveFirstFive drops five characters; shorter text becomes empty.
  r.RemoveFirstFive();
  EXPECT_STREQ(r.CStr(), "torch");
  SString shortText("abc");
  shortText.RemoveFirstFive();
  EXPECT_STREQ(shortText.CStr(), "");

  SString c("Hello");
  EXPECT_EQ(c.CharAt(1), 'e');
  // Reading at or past the end returns 0.
  EXPECT_EQ(c.CharAt(5), 0);
  // SetCharAt returns the length, and an index past the end changes nothing.
  EXPECT_EQ(c.SetCharAt(0, 'J'), 5u);
  EXPECT_EQ(c.SetCharAt(9, 'J'), 5u);
  EXPECT_STREQ(c.CStr(), "Jello");
  EXPECT_STREQ(c.Left(2).CStr(), "Je");
  EXPECT_STREQ(c.Right(3).CStr(), "llo");
  EXPECT_TRUE(c.Equals("Jello"));
  // With null arguments, Equals is false and Compare and Find both return -1.
  EXPECT_FALSE(c.Equals(nullptr));
  EXPECT_EQ(c.Compare(nullptr), -1);
  EXPECT_EQ(c.Find(nullptr), -1);
  EXPECT_EQ(c.FindNoCase("LL"), 2);

  SString grow("a.b.c");
  // Replacements that grow the text enlarge the buffer, taking 5 characters to 9.
  grow.ReplaceAll(".", "---");
  EXPECT_STREQ(grow.CStr(), "a---b---c");
  grow.Format("%s and %s", grow.CStr(), "more");  // formatting its own text
  EXPECT_STREQ(grow.CStr(), "a---b---c and more");
  // A null format leaves the text as it was.
  grow.Format(nullptr);
  EXPECT_STREQ(grow.CStr(), "a---b---c and more");

  SString freed("x");
  // After Free, IsEmpty and Length both report no text left.
  freed.Free();
  EXPECT_TRUE(freed.IsEmpty());
  EXPECT_EQ(freed.Length(), 0u);
  freed.Append("y");  // usable again after Free
  EXPECT_STREQ(freed.CStr(), "y");
}

}  // namespace
