/*
 * Reads the number at the start of a tag text the tolerant way and turns numbers into text or
 * fixed-width integers. LeadingNumber walks a Cursor that hides blanks, tabs and line feeds, so "1
 * 2" reads as 12. It then either takes the "&H"/"&O" whole-number branch through radixNumber, or
 * gathers sign, digits, one point and an exponent into a string that from_chars converts.
 * NumberText prints that value, and RoundTo16 and RoundTo32 round halves to even and give nothing
 * when the value does not fit.
 */
#include "NumberText.h"

#include <cmath>
#include <cctype>
#include <charconv>

namespace fieldmerge {
namespace {

// Only these three are skipped; a carriage return is not, so it ends a number.
bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Characters of the text without the skipped ones, read one at a time.
class Cursor {
public:
    // Skipping at construction makes peek see the first character that counts.
    explicit Cursor(std::string_view t) : t_(t) { skip(); }
    bool done() const { return i_ >= t_.size(); }
    char peek() const { return done() ? '\0' : t_[i_]; }
    void next() { ++i_; skip(); }

private:
    void skip()
    {
        while (i_ < t_.size() && isSkipped(t_[i_]))
            ++i_;
    }
    std::string_view t_;
    size_t i_ = 0;
};

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // 99 is above both radixes used, so any other character ends radixNumber's loop; in radix 8,
    // '8' and '9' end it too.
    return 99;
}

double radixNumber(Cursor& c, int radix)
{
    uint64_t v = 0;
    bool any = false;
    while (!c.done() && digitValue(c.peek()) < radix) {
        // Once v passes 32 bits, digits are still consumed but no longer added, so the
        // multiplication cannot overflow.
        if (v <= 0xFFFFFFFFull)
            v = v * radix + digitValue(c.peek());
        any = true;
        c.next();
    }
    if (!any)
        return 0;
    // Such literals are 16- or 32-bit two's complement values.
    if (v <= 0xFFFF)
        return static_cast<int16_t>(static_cast<uint16_t>(v));
    // Values above 0xFFFF are taken as 32 bits: "&H10000" gives 65536 and "&HFFFFFFFF" gives -1,
    // while "&HFFFF" already gave -1 and "&H8000" gave -32768 above.
    if (v <= 0xFFFFFFFFull)
        return static_cast<int32_t>(static_cast<uint32_t>(v));
    return static_cast<double>(v);
}

} // namespace

double LeadingNumber(std::string_view text)
{
    Cursor c(text);
    if (c.peek() == '&') {
        c.next();
        char r = c.peek();
        if (r == 'H' || r == 'h') {
            c.next();
            return radixNumber(c, 16);
        }
        if (r == 'O' || r == 'o') {
            c.next();
            return radixNumber(c, 8);
        }
        // "&" followed by anything else gives 0.
        return 0;
    }
    std::string s;
    bool negative = false;
    if (c.peek() == '+' || c.peek() == '-') {
        negative = c.peek() == '-';
        c.next();
    }
    // Only the first '.' joins the number, so "1.2.3" reads 1.2.
    bool digits = false, point = false;
    while (!c.done()) {
        char ch = c.peek();
        if (ch >= '0' && ch <= '9') {
            digits = true;
        } else if (ch == '.' && !point) {
            point = true;
        } else {
            break;
        }
        s += ch;
        c.next();
    }
    // A sign or point alone, such as "-.", gives 0.
    if (!digits)
        return 0;
    char e = c.peek();
    // D is taken as an exponent mark and written as 'e' for from_chars; a mark with no digits
    // after it is dropped, so "5E+" reads 5.
    if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
        std::string exp = "e";
        c.next();
        if (c.peek() == '+' || c.peek() == '-') {
            exp += c.peek();
            c.next();
        }
        bool expDigits = false;
        while (!c.done() && c.peek() >= '0' && c.peek() <= '9') {
            exp += c.peek();
            expDigits = true;
            c.next();
        }
        if (expDigits)
            s += exp;
    }
    // from_chars does not depend on the process locale, which a desktop program changes.
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return negative ? -v : v;
}

std::string NumberText(std::string_view text)
{
    double v = LeadingNumber(text);
    // -0.0 compares equal to 0, so it also gives "0".
    if (v == 0)
        return "0";
    char buf[64];
    std::to_chars_result r;
    // Whole values below 1e15 print without a fraction ("2004"); the rest print with 15
    // significant digits, so 1.5 gives "1.5" and 1e20 gives "1E+20" after upper-casing.
    if (std::nearbyint(v) == v && std::fabs(v) < 1e15)
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0);
    else
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    std::string out(buf, r.ptr);
    for (char& ch : out)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

std::optional<int16_t> RoundTo16(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // remainder subtracts the nearest integer with ties to even, so 2.5 gives 2 and 3.5 gives 4.
    double r = value - std::remainder(value, 1.0); // remainder() ties to even
    // The range is checked on the rounded value, so 32767.4 still fits.
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return static_cast<int16_t>(r);
}

std::optional<int32_t> RoundTo32(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    double r = value - std::remainder(value, 1.0);
    if (r < -2147483648.0 || r > 2147483647.0)
        return std::nullopt;
    return static_cast<int32_t>(r);
}

double ClampRating(double value)
{
    // NaN becomes 5, the record's default rating.
    if (std::isnan(value))
        return 5;
    return value < 0 ? 0 : value > 10 ? 10 : value;
}

} // namespace fieldmerge
