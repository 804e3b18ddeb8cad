/*
 * Checks the script value that keeps both a text form and a signed 32-bit integer form, and writes
 * and reads them through SStream. A stored value is a type byte, 1 for a string and 0 for an
 * integer, then either the NUL-ended text or the little-endian integer after zero padding to the
 * stream's next 4-byte boundary. Reading sets the stored form and rebuilds the other one from it.
 * Operators judge both operands by the left operand's kind, and arithmetic wraps at 32 bits.
 */
#include "script/SScriptValue.h"

#include "foundation/SStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

TEST(SScriptValueTest, StoredFormRoundTrip) {
  SScriptValue number, text;
  number.SetInt(-1234);
  text.SetText("gold\\g");
  EXPECT_STREQ(number.Text(), "-1234");
  EXPECT_STREQ(text.Text(), "gold\t");  // backslash-g is the coin glyph

  u8 buffer[64];
  // The 0xAA fill sets written bytes apart from untouched ones, so the byte checks below show
  // exactly what the writer put down.
  std::memset(buffer, 0xAA, sizeof buffer);
  SStream out;
  out.OpenForWrite(buffer, sizeof buffer);
  out.SerializeScriptValue(text);
  out.SerializeScriptValue(number);
  // type 1, "gold\t\0" (6 bytes), type 0 at offset 7, integer at the next 4-byte boundary (8).
  EXPECT_EQ(out.BytesUsed(), 12u);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[7], 0);
  // -1234 is 0xFFFFFB2E in two's complement; little-endian puts the low byte 0x2E first.
  EXPECT_EQ(std::memcmp(&buffer[8], "\x2e\xfb\xff\xff", 4), 0);

  SScriptValue a, b;
  SStream in;
  in.OpenForRead(buffer, out.BytesUsed());
  a.Serialize(in);
  b.Serialize(in);
  ASSERT_TRUE(in.Ok());
  EXPECT_TRUE(a.IsString());
  EXPECT_STREQ(a.Text(), "gold\t");
  // The integer form of "gold\t" is 0 because the text holds no digits.
  EXPECT_EQ(a.Int(), 0);
  EXPECT_FALSE(b.IsString());
  EXPECT_EQ(b.Int(), -1234);
  EXPECT_STREQ(b.Text(), "-1234");  // rebuilt from the integer
}

// The integer follows its type byte after zero padding to the stream's next 4-byte boundary, wherever the
// value begins: data laid out that way reads back, and writing lays it out the same.
TEST(SScriptValueTest, AStoredIntegerIsPaddedToTheNextFourByteBoundary) {
  // Each case is some 0xEE marker bytes, the type byte 0, zero padding to offset 4 or 8, then
  // -1234. With three markers the type byte lands at offset 3, so the integer follows at 4 with no
  // padding. With four markers the type byte is at 4, three zeros follow, and the integer starts
  // at 8.
  const std::vector<u8> cases[] = {
      {0, 0, 0, 0, 0x2e, 0xfb, 0xff, 0xff},
      {0xEE, 0, 0, 0, 0x2e, 0xfb, 0xff, 0xff},
      {0xEE, 0xEE, 0, 0, 0x2e, 0xfb, 0xff, 0xff},
      {0xEE, 0xEE, 0xEE, 0, 0x2e, 0xfb, 0xff, 0xff},
      {0xEE, 0xEE, 0xEE, 0xEE, 0, 0, 0, 0, 0x2e, 0xfb, 0xff, 0xff},
  };
  for (const std::vector<u8>& laid : cases) {
    u8 before = 0;
    while (laid[before] == 0xEE) ++before;
    SCOPED_TRACE(int(before));
    SStream in;
    in.OpenForRead(laid.data(), u32(laid.size()));
    // Reading the markers one byte at a time moves the stream to where the value begins, so the
    // padding depends on that absolute position.
    for (u8 i = 0, skipped = 0; i < before; ++i) in.SerializeByte(skipped);
    SScriptValue v;
    // Starting from a string shows that reading an integer replaces the string form and rebuilds
    // the text from the number.
    v.SetText("stale");
    v.Serialize(in);
    ASSERT_TRUE(in.Ok());
    // Ending exactly at the last byte shows the padding and all four integer bytes were read.
    EXPECT_EQ(in.Position(), laid.size());
    EXPECT_FALSE(v.IsString());
    EXPECT_EQ(v.Int(), -1234);
    EXPECT_STREQ(v.Text(), "-1234");

    u8 buffer[16];
    // The 0xAA fill makes the comparison below fail unless the writer stores the padding as zeros
    // instead of skipping it.
    std::memset(buffer, 0xAA, sizeof buffer);
    SStream out;
    out.OpenForWrite(buffer, sizeof buffer);
    for (u8 i = 0, mark = 0xEE; i < before; ++i) out.SerializeByte(mark);
    out.SerializeScriptValue(v);
    ASSERT_EQ(out.BytesUsed(), laid.size());
    EXPECT_EQ(std::vector<u8>(buffer, buffer + laid.size()), laid);
  }
}

TEST(SScriptValueTest, ReadingRebuildsTheOtherFormAndRejectsBadData) {
  // The text " 42x" reads as 42: the leading space is skipped and reading stops at the first
  // non-digit.
  u8 stringWithNumber[] = {1, ' ', '4', '2', 'x', 0};
  SScriptValue v;
  SStream in;
  in.OpenForRead(stringWithNumber, sizeof stringWithNumber);
  v.Serialize(in);
  EXPECT_TRUE(in.Ok());
  EXPECT_EQ(v.Int(), 42);

  // A type byte other than 0 or 1 marks the stream failed.
  u8 unknownType[] = {7, 0, 0, 0, 1, 0, 0, 0};
  SStream bad;
  bad.OpenForRead(unknownType, sizeof unknownType);
  v.Serialize(bad);
  EXPECT_TRUE(bad.Failed());

  // Every length from 0 to 7 fails, even 4, where the type byte and padding are present but the
  // integer is not.
  for (u32 n = 0; n < 8; ++n) {  // an integer cut short
    u8 intValue[8] = {0, 0, 0, 0, 5, 0, 0, 0};
    // At least one byte is allocated so the pointer is real when n is 0.
    std::unique_ptr<u8[]> cut(new u8[n ? n : 1]);
    std::memcpy(cut.get(), intValue, n);
    SStream s;
    s.OpenForRead(cut.get(), n);
    SScriptValue w;
    w.Serialize(s);
    EXPECT_TRUE(s.Failed()) << n;
  }
}

TEST(SScriptValueTest, Construction) {
  SScriptValue v;
  EXPECT_EQ(v.Int(), 0);
  EXPECT_STREQ(v.Text(), "0");
  std::unique_ptr<SScriptValue> i(SScriptValue::MakeInt(17));
  EXPECT_STREQ(i->Text(), "17");
  // A null text still makes a string value, empty and with integer form 0.
  std::unique_ptr<SScriptValue> s(SScriptValue::MakeString(nullptr));
  EXPECT_TRUE(s->IsString());
  EXPECT_STREQ(s->Text(), "");
  EXPECT_EQ(s->Int(), 0);
}

// The operators as one table: the left operand decides how both are judged.
TEST(SScriptValueTest, OperatorsFollowTheLeftOperand) {
  auto str = [](const char* t) {
    SScriptValue v;
    v.SetText(t);
    return v;
  };
  auto num = [](i32 n) {
    SScriptValue v;
    v.SetInt(n);
    return v;
  };
  // op points to a const member, so the loop can also check that the left operand is left
  // unchanged.
  struct Case {
    const char* what;
    SScriptValue a, b;
    i32 (SScriptValue::*op)(const SScriptValue&) const;
    i32 expected;
  } cases[] = {
      {"string 10 < integer 9 compares texts", str("10"), num(9), &SScriptValue::Less, 1},
      {"integer 10 < string 9 compares integers", num(10), str("9"), &SScriptValue::Less, 0},
      {"texts differing in case are equal", str("Gold"), str("gOLD"), &SScriptValue::Equal, 1},
      {"a string against an integer's text", str("0042"), num(42), &SScriptValue::Equal, 0},
      {"an integer against a string's number", num(42), str("0042"), &SScriptValue::Equal, 1},
      {"!= on texts", str("a"), str("A"), &SScriptValue::NotEqual, 0},
      {"<= on integers", num(-3), num(-3), &SScriptValue::LessOrEqual, 1},
      {"> on texts", str("b"), str("A"), &SScriptValue::Greater, 1},
      {">= on integers", num(-4), num(-3), &SScriptValue::GreaterOrEqual, 0},
      {"a text && an empty text", str("yes"), str(""), &SScriptValue::LogicalAnd, 0},
      {"texts && integer 0 (its text \"0\")", str("yes"), num(0), &SScriptValue::LogicalAnd, 1},
      {"integer 0 || a text of letters", num(0), str("abc"), &SScriptValue::LogicalOr, 0},
      {"an empty text || a text", str(""), str("x"), &SScriptValue::LogicalOr, 1},
      {"integers && ", num(2), num(-1), &SScriptValue::LogicalAnd, 1},
  };
  // The left operand decides how both sides are judged. A string left compares texts,
  // case-insensitively, so "10" < "9" holds. An integer left uses the right side's integer form,
  // so "0042" equals 42. In && and ||, a text is true when it is non-empty, so the integer 0's
  // text "0" counts as true.
  for (Case& c : cases) {
    // The text is copied before the call, so any change the operator made would show in the
    // comparison after it.
    const std::string before = c.a.Text();
    EXPECT_EQ((c.a.*c.op)(c.b), c.expected) << c.what;
    EXPECT_EQ(before, c.a.Text()) << c.what << ": comparisons change nothing";
  }
}

// Arithmetic, concatenation and the reading of numbers.
TEST(SScriptValueTest, ArithmeticAndText) {
  // A string on the left of + concatenates the right side's text. Every other case here works on
  // integer forms and leaves an integer. Division truncates toward zero, so " -8" / 3 gives -2.
  struct Case {
    const char* what;
    bool leftText;
    const char* left;  // a text, or the integer's decimal digits
    void (SScriptValue::*op)(const SScriptValue&);
    bool rightText;
    const char* right;
    bool resultText;
    i32 resultInt;
    const char* resultString;
  } cases[] = {
      {"\"7\" + 3 concatenates", true, "7", &SScriptValue::AddAssign, false, "3", true, 73, "73"},
      {"3 + \"7\" adds", false, "3", &SScriptValue::AddAssign, true, "7", false, 10, "10"},
      {"\"gold\" + \"\\g\" is the coin glyph", true, "gold ", &SScriptValue::AddAssign, true, "\\g", true, 0,
       "gold \t"},
      {"a split backslash-g joins", true, "a\\", &SScriptValue::AddAssign, true, "g", true, 0, "a\t"},
      {"\"12ab\" - 2 takes the digits", true, "12ab", &SScriptValue::SubAssign, false, "2", false, 10, "10"},
      {"letters read as 0", true, "ab", &SScriptValue::MulAssign, false, "5", false, 0, "0"},
      {"a leading minus", true, " -8", &SScriptValue::DivAssign, false, "3", false, -2, "-2"},
      {"remainder takes the dividend's sign", false, "-7", &SScriptValue::ModAssign, false, "3", false, -1, "-1"},
      {"& and | on integer forms", false, "12", &SScriptValue::AndAssign, true, "10", false, 8, "8"},
      {"|", true, "12", &SScriptValue::OrAssign, false, "3", false, 15, "15"},
      {"division by zero gives 0", false, "7", &SScriptValue::DivAssign, false, "0", false, 0, "0"},
      {"remainder by zero gives 0", false, "7", &SScriptValue::ModAssign, false, "0", false, 0, "0"},
      {"INT_MAX + 1 wraps", false, "2147483647", &SScriptValue::AddAssign, false, "1", false, INT32_MIN, "-2147483648"},
      {"INT_MIN - 1 wraps", false, "-2147483648", &SScriptValue::SubAssign, false, "1", false, INT32_MAX, "2147483647"},
      {"multiplication wraps", false, "65536", &SScriptValue::MulAssign, false, "65536", false, 0, "0"},
      {"INT_MIN / -1 gives INT_MIN", false, "-2147483648", &SScriptValue::DivAssign, false, "-1", false, INT32_MIN,
       "-2147483648"},
      {"INT_MIN % -1 gives 0", false, "-2147483648", &SScriptValue::ModAssign, false, "-1", false, 0, "0"},
  };
  // strtoll reads "-2147483648" and "2147483647" without overflow before the cast to i32.
  auto make = [](bool text, const char* t) {
    SScriptValue v;
    if (text)
      v.SetText(t);
    else
      v.SetInt(i32(std::strtoll(t, nullptr, 10)));
    return v;
  };
  for (const Case& c : cases) {
    SScriptValue a = make(c.leftText, c.left);
    (a.*c.op)(make(c.rightText, c.right));
    EXPECT_EQ(a.IsString(), c.resultText) << c.what;
    EXPECT_EQ(a.Int(), c.resultInt) << c.what;
    EXPECT_STREQ(a.Text(), c.resultString) << c.what;
  }

  SScriptValue n;
  n.SetInt(INT32_MAX);
  // Increment wraps at 32 bits, so INT32_MAX becomes INT32_MIN; Decrement wraps back.
  n.Increment();
  EXPECT_EQ(n.Int(), INT32_MIN);
  n.Decrement();
  EXPECT_EQ(n.Int(), INT32_MAX);
  SScriptValue s;
  s.SetText("41 apples");
  s.Increment();  // becomes an integer
  EXPECT_FALSE(s.IsString());
  EXPECT_STREQ(s.Text(), "42");
  // 42 is non-zero, so its logical not is 0.
  s.LogicalNot();
  EXPECT_EQ(s.Int(), 0);
  s.SetText("letters");  // judged by its integer form, 0
  s.LogicalNot();
  EXPECT_EQ(s.Int(), 1);
  EXPECT_STREQ(s.Text(), "1");
}

// Merging a literal leaves the form it does not set as it was.
TEST(SScriptValueTest, AppendTextLeavesTheOtherFormStale) {
  SScriptValue s;
  s.SetText("12");
  // The literal's text is appended and its backslash-g becomes a tab, but the integer form is not
  // read again from the joined text.
  s.AppendText("3\\g");
  EXPECT_STREQ(s.Text(), "123\t");
  EXPECT_EQ(s.Int(), 12);  // not read again

  // For an integer value, AppendText adds the literal's number to the integer form and leaves the
  // text unchanged.
  SScriptValue n;
  n.SetInt(5);
  n.AppendText("70000");  // read as a signed 16-bit number: 70000 - 65536
  EXPECT_EQ(n.Int(), 5 + 4464);
  EXPECT_STREQ(n.Text(), "5");  // not formatted again
  // -6 is added too: 4469 - 6 gives 4463.
  n.AppendText("-6");
  EXPECT_EQ(n.Int(), 4463);
}

}  // namespace
