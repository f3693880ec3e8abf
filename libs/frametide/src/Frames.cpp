/*
 * Implements the tag's text frames. Each frame holds its decoded fields and may also hold its body
 * as read (m_parsedBody) or a stored body with its own flags (m_stored). getBytes and FrameSize
 * take the stored body first, then the parsed one, and only otherwise encode the fields afresh, so
 * an unchanged frame is written back byte for byte. Every setter ends in Changed, which drops both
 * held bodies, and subclasses supply parseBytes and Encode for their own layouts.
 */
#include "frametide/Frames.h"

#include "ErrConsts.h"
#include "TextCodec.h"
#include "frametide/Error.h"

namespace frametide {

namespace {

// An empty string becomes a single NUL, and a string already ending in NUL is kept as is, so at
// most one NUL is added.
std::string WithFinalNul(const std::string& s)
{
    return !s.empty() && s.back() == '\0' ? s : s + '\0';
}

// Texts that differ only in NULs at their end are the same value.
bool SameValue(const std::string& a, const std::string& b)
{
    // find_last_not_of gives npos for an empty or all-NUL text, and npos + 1 wraps to 0, so "",
    // "\0" and "\0\0" all count as the same empty value. For "ab\0" against "ab", n = m = 2 and
    // the texts compare equal.
    const std::size_t n = a.find_last_not_of('\0') + 1, m = b.find_last_not_of('\0') + 1;
    return n == m && a.compare(0, n, b, 0, m) == 0;
}

void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

// A body "description, terminator, data"; without a terminator all of it is the description and
// there is no data.
void SplitAtTerminator(const std::uint8_t* text, std::size_t n, std::uint8_t encoding, std::uint8_t dataEncoding,
                       std::string& description, std::string& data)
{
    // FindTerminator gives n when the body has no terminator.
    const std::size_t end = FindTerminator(text, n, encoding);
    if (end == n) {
        description = DecodeText(text, n, encoding);
        data.clear();
    } else {
        // The description is decoded with its terminator included; only the bytes after it form
        // the data, decoded in dataEncoding.
        const std::size_t after = end + TerminatorWidth(encoding);
        description = DecodeText(text, after, encoding);
        data = DecodeText(text + after, n - after, dataEncoding);
    }
}

} // namespace

// ---- shared members -------------------------------------------------------------------------

void clsTextBearingFrame::FrameID(const std::string& a_sFrameID)
{
    // Only a four-character ID is accepted; anything else raises errInvalidFrameID under the
    // subclass's source prefix.
    if (a_sFrameID.size() != 4)
        RaiseError(errInvalidFrameID, std::string(m_sourcePrefix) + "::FrameID", {"%ID%"}, {a_sFrameID});
    m_frameID = a_sFrameID;
}

void clsTextBearingFrame::setFlags(const Bytes& a_flags)
{
    if (a_flags.size() != 2)
        RaiseError(errInvalidFlags, std::string(m_sourcePrefix) + "::setFlags");
    m_flags[0] = a_flags[0];
    m_flags[1] = a_flags[1];
}

void clsTextBearingFrame::getFlags(Bytes& a_flags) const
{
    // While a stored form is held, its flags are reported instead of those set by setFlags.
    a_flags = m_stored ? Bytes{m_stored->flags[0], m_stored->flags[1]} : Bytes{m_flags[0], m_flags[1]};
}

void clsTextBearingFrame::KeepStoredForm(const Bytes& a_flags, Bytes a_body)
{
    // The flags must be exactly two bytes.
    if (a_flags.size() != 2)
        RaiseError(errInvalidFlags, std::string(m_sourcePrefix) + "::setFlags");
    m_stored = StoredForm{{a_flags[0], a_flags[1]}, std::move(a_body)};
    m_parsedBody.reset(); // the texts hold it; a change encodes them afresh
}

std::uint8_t clsTextBearingFrame::TextEncoding() const
{
    // With a stored form, the encoding is the recorded one and is not chosen anew.
    if (m_stored)
        return m_encoding;
    // The first byte of a parsed body is its encoding, so the frame reports the encoding it was
    // read with.
    if (m_parsedBody)
        return (*m_parsedBody)[0];
    // ISO-8859-1 when every character fits, else UTF-16; 1 set by the caller forces UTF-16.
    return m_encoding == kLatin1 && FitsLatin1() ? kLatin1 : kUtf16Bom;
}

void clsTextBearingFrame::TextEncoding(std::uint8_t a_enc)
{
    m_encoding = a_enc;
    // Changed drops the held bodies, so the next getBytes encodes in the new encoding.
    Changed();
}

void clsTextBearingFrame::getBytes(Bytes& a_bytes) const
{
    a_bytes = m_stored ? m_stored->body : m_parsedBody ? *m_parsedBody : Encode(TextEncoding());
}

std::size_t clsTextBearingFrame::FrameSize() const
{
    if (m_stored)
        return m_stored->body.size();
    if (m_parsedBody)
        return m_parsedBody->size();
    // Without a held body, the size is found by encoding the whole frame.
    return Encode(TextEncoding()).size();
}

void clsTextBearingFrame::Data(const std::string& a_sData)
{
    // A value equal except for trailing NULs returns early and leaves the held bytes untouched.
    if (AsStored() && SameValue(a_sData, m_data))
        return;
    m_data = WithFinalNul(a_sData);
    // Resetting to Latin-1 lets TextEncoding choose Latin-1 or UTF-16 again from the new text.
    m_encoding = kLatin1;
    Changed();
}

bool clsTextBearingFrame::FitsLatin1() const { return frametide::FitsLatin1(m_data); }

void clsTextBearingFrame::Changed()
{
    m_parsedBody.reset();
    m_stored.reset();
}

// ---- text frame -----------------------------------------------------------------------------

void clsText_Frame::parseBytes(const Bytes& a_bytes)
{
    // The body needs at least its encoding byte.
    if (a_bytes.empty())
        RaiseError(errInvalidTextFrame, "TextFrame::parseBytes");
    m_encoding = a_bytes[0];
    m_data = DecodeText(a_bytes.data() + 1, a_bytes.size() - 1, m_encoding);
    KeepParsedBody(a_bytes);
}

Bytes clsText_Frame::Encode(std::uint8_t encoding) const
{
    // The layout is one encoding byte followed by the encoded text.
    Bytes body{encoding};
    Append(body, EncodeText(m_data, encoding));
    return body;
}

// ---- one-line text frame --------------------------------------------------------------------

void clsLine_Frame::Data(const std::string& a_sData)
{
    if (AsStored() && SameValue(a_sData, m_data))
        return;
    // Unlike the shared Data, this strips trailing NULs rather than ensuring one: "ab\0\0" becomes
    // "ab", and an all-NUL value becomes "".
    m_data = a_sData.substr(0, a_sData.find_last_not_of('\0') + 1);
    m_encoding = kLatin1;
    Changed();
}

// ---- web frame ------------------------------------------------------------------------------

void clsWeb_Frame::parseBytes(const Bytes& a_bytes)
{
    if (a_bytes.empty())
        RaiseError(errInvalidWebFrame, "Web_Frame::parseBytes");
    m_encoding = a_bytes[0];
    const std::uint8_t* text = a_bytes.data() + 1;
    std::size_t n = a_bytes.size() - 1;
    SplitAtTerminator(text, n, m_encoding, kLatin1, m_description, m_data);   // a URL is always 8-bit
    KeepParsedBody(a_bytes);
}

void clsWeb_Frame::Description(const std::string& a_sDescription)
{
    m_description = WithFinalNul(a_sDescription);
    m_encoding = kLatin1;
    Changed();
}

bool clsWeb_Frame::FitsLatin1() const { return frametide::FitsLatin1(m_description); }

Bytes clsWeb_Frame::Encode(std::uint8_t encoding) const
{
    Bytes body{encoding};
    Append(body, EncodeText(m_description, encoding));
    // The URL follows the description through EncodeUrl, whatever the frame's encoding.
    Append(body, EncodeUrl(m_data));
    return body;
}

// ---- comment frame --------------------------------------------------------------------------

void clsComment_Frame::parseBytes(const Bytes& a_bytes)
{
    // At least five bytes are needed: the encoding byte, three language bytes and one byte of
    // text.
    if (a_bytes.size() < 5)
        RaiseError(errInvalidCommentFrame, "Comment_Frame::parseBytes");
    m_encoding = a_bytes[0];
    for (int i = 0; i < 3; ++i)
        m_language[i] = a_bytes[static_cast<std::size_t>(i) + 1];
    const std::uint8_t* text = a_bytes.data() + 4;
    std::size_t n = a_bytes.size() - 4;
    // Unlike the web frame, the description and the data share the frame's encoding.
    SplitAtTerminator(text, n, m_encoding, m_encoding, m_description, m_data);
    KeepParsedBody(a_bytes);
}

std::string clsComment_Frame::Language() const { return DecodeText(m_language, 3, kLatin1); }

void clsComment_Frame::Language(const std::string& a_sLanguage)
{
    Bytes chars = EncodeText(a_sLanguage, kLatin1);
    // The first three encoded bytes are kept and shorter codes are padded with spaces: "en"
    // becomes "en ", and "english" becomes "eng".
    for (std::size_t i = 0; i < 3; ++i)
        m_language[i] = i < chars.size() ? chars[i] : ' ';
    Changed();
}

void clsComment_Frame::Description(const std::string& a_sDescription)
{
    m_description = WithFinalNul(a_sDescription);
    m_encoding = kLatin1;
    Changed();
}

bool clsComment_Frame::FitsLatin1() const
{
    // Latin-1 is chosen only when both the description and the data fit it.
    return frametide::FitsLatin1(m_description) && frametide::FitsLatin1(m_data);
}

Bytes clsComment_Frame::Encode(std::uint8_t encoding) const
{
    Bytes body{encoding, m_language[0], m_language[1], m_language[2]};
    Append(body, EncodeText(m_description, encoding));
    Append(body, EncodeText(m_data, encoding));
    return body;
}

} // namespace frametide
