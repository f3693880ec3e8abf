#include "KeptText.h"

#include "Inflate.h"
#include "TextCodec.h"

#include <common/TextCodec.h>

namespace frametide {

namespace {

// The characters of UTF-8 or UTF-16BE text handed over in pieces of any length: a character
// split between two pieces is held back until its rest comes.
class Zeichenleser {
public:
    explicit Zeichenleser(std::uint8_t encoding) : encoding(encoding) {}

    template <class F> void Feed(const std::uint8_t* p, std::size_t n, F&& each)
    {
        rest.insert(rest.end(), p, p + n);
        const std::size_t cut = Whole();
        Decode(cut, each);
        rest.erase(rest.begin(), rest.begin() + long(cut));
    }

    template <class F> void Finish(F&& each)
    {
        Decode(rest.size(), each);
        rest.clear();
    }

private:
    // How many bytes at the front hold whole characters.
    std::size_t Whole() const
    {
        std::size_t n = rest.size();
        if (encoding == kUtf16BE) {
            n &= ~std::size_t{1};
            if (n >= 2 && rest[n - 2] >= 0xD8 && rest[n - 2] <= 0xDB)
                n -= 2; // a high surrogate waits for its low one
            return n;
        }
        for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
            const std::uint8_t c = rest[n - back];
            if ((c & 0xC0) == 0x80)
                continue;
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            return length > back ? n - back : n;
        }
        return n;
    }

    template <class F> void Decode(std::size_t n, F& each)
    {
        if (n == 0)
            return;
        const std::string utf8 = DecodeText(rest.data(), n, encoding);
        for (char32_t cp : textcodec::Utf8CodePoints(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size()))
            each(cp);
    }

    std::uint8_t encoding;
    Bytes rest;
};

// Writes characters in ISO-8859-1 or in UTF-16 with a byte-order mark before each string, as
// EncodeText does, into the deflater, counting the bytes.
class Zeichenschreiber {
public:
    Zeichenschreiber(std::uint8_t encoding, Deflater& out) : encoding(encoding), out(out) {}

    void Put(char32_t cp)
    {
        if (encoding == kLatin1)
            buffer.push_back(cp <= 0xFF ? static_cast<std::uint8_t>(cp) : '?');
        else
            AppendUtf16Bom(buffer, cp, atStringStart, first);
        first = false;
        if (buffer.size() >= 64 * 1024)
            Flush();
    }

    void Byte(std::uint8_t b)
    {
        buffer.push_back(b);
        if (buffer.size() >= 64 * 1024)
            Flush();
    }

    bool Finish()
    {
        if (encoding != kLatin1 && first)
            buffer.insert(buffer.end(), {0xFF, 0xFE}); // an empty text still reads as UTF-16
        Flush();
        return ok && out.Finish();
    }

    std::uint64_t size = 0;

private:
    void Flush()
    {
        size += buffer.size();
        ok = ok && out.Add(buffer.data(), buffer.size());
        buffer.clear();
    }

    std::uint8_t encoding;
    Deflater& out;
    Bytes buffer;
    bool atStringStart = true;
    bool first = true;
    bool ok = true;
};

// The bytes after the encoding byte that are no text: the language of a comment or lyrics.
bool Layout(const std::string& id, std::size_t& head, bool& joined)
{
    joined = id[0] == 'T' && id != "TXXX";
    if (id[0] == 'T')
        head = 0;
    else if (id == "COMM" || id == "USLT")
        head = 3;
    else
        return false;
    return true;
}

// Hands the characters of the frame's texts to `each`, after its encoding byte and `head`; the
// encoding byte and the head go to `start`.
template <class S, class F>
bool Walk(const std::uint8_t* p, std::size_t n, std::size_t head, std::uint8_t& encoding, S&& start, F&& each)
{
    std::size_t seen = 0;
    std::unique_ptr<Zeichenleser> leser;
    const bool ok = InflateInSteps(p, n, [&](const std::uint8_t* q, std::size_t m) {
        while (seen < 1 + head && m > 0) {
            if (seen == 0) {
                encoding = *q;
                if (encoding != kUtf8 && encoding != kUtf16BE)
                    return false; // version 2.3 holds it as it is
                leser = std::make_unique<Zeichenleser>(encoding);
            }
            start(*q);
            ++seen;
            ++q;
            --m;
        }
        if (m > 0)
            leser->Feed(q, m, each);
        return true;
    });
    if (!ok || !leser)
        return false;
    leser->Finish(each);
    return true;
}

} // namespace

bool ReencodeDeflatedText(const std::string& id, const std::uint8_t* p, std::size_t n, Bytes& deflated,
                          std::uint32_t& size)
{
    std::size_t head = 0;
    bool joinable = false;
    if (!Layout(id, head, joinable))
        return false;
    // First the whole text is looked at: whether it fits ISO-8859-1, and how many values it holds.
    std::uint8_t encoding = 0;
    bool fits = true;
    std::uint64_t nuls = 0;
    bool endsWithNul = false;
    if (!Walk(p, n, head, encoding, [](std::uint8_t) {}, [&](char32_t cp) {
            if (cp > 0xFF || (cp >= 0x80 && cp < 0xA0))
                fits = false;
            nuls += cp == 0;
            endsWithNul = cp == 0;
        }))
        return false;
    // Several values are joined by "/", without an empty one after a final terminator.
    const bool join = joinable && nuls + 1 - (endsWithNul ? 1 : 0) > 1;
    const std::uint8_t to = fits ? kLatin1 : kUtf16Bom;

    Bytes out;
    Deflater deflater(out);
    Zeichenschreiber schreiber(to, deflater);
    bool first = true;
    std::uint64_t pending = 0; // NULs of a join not yet written as "/"
    if (!Walk(p, n, head, encoding,
              [&](std::uint8_t b) {
                  schreiber.Byte(first ? to : b);
                  first = false;
              },
              [&](char32_t cp) {
                  if (!join) {
                      schreiber.Put(cp);
                  } else if (cp == 0) {
                      ++pending;
                  } else {
                      for (; pending > 0; --pending)
                          schreiber.Put(U'/');
                      schreiber.Put(cp);
                  }
              }))
        return false;
    for (; pending > 1; --pending)
        schreiber.Put(U'/');
    if (!schreiber.Finish() || schreiber.size > 0xFFFFFFFFu)
        return false;
    deflated.swap(out);
    size = static_cast<std::uint32_t>(schreiber.size);
    return true;
}

} // namespace frametide
