#pragma once
// Frames of an ID3v2.3 tag. Each frame object knows the layout of its body and nothing of the
// tag or the file around it. Texts are UTF-8; they end with a NUL character, as stored in the
// frame body (setting a text without one appends it). Bodies are decoded on parse (encoding 0
// as Windows-1252, 1 as UTF-16 with byte-order mark) and encoded on getBytes as ISO-8859-1 when
// every character fits, else as UTF-16 with byte-order mark. A frame that was parsed and not
// changed gives back its body byte for byte.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace frametide {

using Bytes = std::vector<std::uint8_t>;

// The frame interface the tag object uses for every frame.
class clsFrame {
public:
    virtual ~clsFrame() = default;

    virtual void FrameID(const std::string& a_sFrameID) = 0; // exactly 4 characters, else error 102
    virtual const std::string& FrameID() const = 0;
    virtual std::size_t FrameSize() const = 0;                // the number of bytes getBytes gives
    virtual void setFlags(const Bytes& a_flags) = 0;          // exactly 2 bytes, else error 107
    virtual void getFlags(Bytes& a_flags) const = 0;          // the 2 flag bytes
    virtual void parseBytes(const Bytes& a_bytes) = 0;        // the body as read from the file
    virtual void getBytes(Bytes& a_bytes) const = 0;          // the body to be written
    virtual std::uint8_t TextEncoding() const = 0;            // the encoding byte getBytes writes
    virtual void TextEncoding(std::uint8_t a_enc) = 0;        // 1 forces UTF-16; 0 is automatic
    virtual std::string Data() const = 0;                     // NULs included
    virtual void Data(const std::string& a_sData) = 0;
};

// What the three text-bearing frame classes share: ID, flags, encoding and the body as parsed.
// Setting the text of a frame as read to the value it has (NULs at the end aside) changes nothing.
class clsTextBearingFrame : public clsFrame {
public:
    void FrameID(const std::string& a_sFrameID) override;
    const std::string& FrameID() const override { return m_frameID; }
    std::size_t FrameSize() const override;
    void setFlags(const Bytes& a_flags) override;
    void getFlags(Bytes& a_flags) const override;
    void getBytes(Bytes& a_bytes) const override;
    std::uint8_t TextEncoding() const override;
    void TextEncoding(std::uint8_t a_enc) override;
    std::string Data() const override { return m_data; }
    void Data(const std::string& a_sData) override;

    // The frame as the file stores it (for a compressed frame: its flags and its body with the
    // additions, still compressed), given back by getFlags and getBytes until a text changes.
    // Called after parseBytes with the body inflated.
    void KeepStoredForm(const Bytes& a_flags, Bytes a_body);

protected:
    explicit clsTextBearingFrame(const char* sourcePrefix) : m_sourcePrefix(sourcePrefix) {}
    // The body laid out with the given encoding byte (0 or 1).
    virtual Bytes Encode(std::uint8_t encoding) const = 0;
    // Whether every text of the frame can be written as ISO-8859-1.
    virtual bool FitsLatin1() const;
    void Changed();                   // drops the parsed body, so getBytes encodes afresh
    bool AsStored() const { return m_parsedBody || m_stored; } // as read, not changed since
    void KeepParsedBody(const Bytes& a_bytes) { m_parsedBody = a_bytes; }

    std::string m_data = std::string(1, '\0');
    std::uint8_t m_encoding = 0;

private:
    const char* m_sourcePrefix;
    std::string m_frameID;
    std::uint8_t m_flags[2] = {0, 0};
    std::optional<Bytes> m_parsedBody;
    struct StoredForm {
        std::uint8_t flags[2];
        Bytes body;
    };
    std::optional<StoredForm> m_stored;
};

// Text frames ("T..." and the ratings frame "XZQX"): encoding byte, then the text.
class clsText_Frame : public clsTextBearingFrame {
public:
    clsText_Frame() : clsTextBearingFrame("Text_Frame") {}
    void parseBytes(const Bytes& a_bytes) override; // error 105 for an empty body

protected:
    Bytes Encode(std::uint8_t encoding) const override;
};

// The ratings frame "XZQX" as this program writes it: one line of text without a terminator.
class clsLine_Frame : public clsText_Frame {
public:
    void Data(const std::string& a_sData) override; // NULs at its end are dropped, none added
};

// The user URL frame "WXXX": encoding byte, description, then the URL (always 8-bit).
class clsWeb_Frame : public clsTextBearingFrame {
public:
    clsWeb_Frame() : clsTextBearingFrame("Web_Frame") {}
    void parseBytes(const Bytes& a_bytes) override; // error 106 for an empty body
    std::string Description() const { return m_description; }
    void Description(const std::string& a_sDescription);

protected:
    Bytes Encode(std::uint8_t encoding) const override;
    bool FitsLatin1() const override;

private:
    std::string m_description = std::string(1, '\0');
};

// The comment frame "COMM": encoding byte, 3-character language, description, then the text.
class clsComment_Frame : public clsTextBearingFrame {
public:
    clsComment_Frame() : clsTextBearingFrame("Comment_Frame") {}
    void parseBytes(const Bytes& a_bytes) override; // error 104 for fewer than 5 bytes
    std::string Language() const;                   // 3 characters
    void Language(const std::string& a_sLanguage);  // first 3 characters, blank-filled
    std::string Description() const { return m_description; }
    void Description(const std::string& a_sDescription);

protected:
    Bytes Encode(std::uint8_t encoding) const override;
    bool FitsLatin1() const override;

private:
    std::uint8_t m_language[3] = {0, 0, 0};
    std::string m_description = std::string(1, '\0');
};

} // namespace frametide
