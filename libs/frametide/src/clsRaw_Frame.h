#pragma once
// A frame the tag object does not interpret (pictures, TXXX, other programs' private frames,
// compressed or encrypted frames): kept and written back byte for byte.
#include "frametide/Frames.h"

namespace frametide {

class clsRaw_Frame : public clsFrame {
public:
    void FrameID(const std::string& a_sFrameID) override;
    const std::string& FrameID() const override { return m_frameID; }
    std::size_t FrameSize() const override { return m_body.size(); }
    void setFlags(const Bytes& a_flags) override;
    void getFlags(Bytes& a_flags) const override { a_flags = {m_flags[0], m_flags[1]}; }
    void parseBytes(const Bytes& a_bytes) override { m_body = a_bytes; }
    void getBytes(Bytes& a_bytes) const override { a_bytes = m_body; }
    std::uint8_t TextEncoding() const override { return 0; }
    void TextEncoding(std::uint8_t) override {}
    std::string Data() const override { return {}; }
    void Data(const std::string&) override {}

private:
    std::string m_frameID;
    std::uint8_t m_flags[2] = {0, 0};
    Bytes m_body;
};

} // namespace frametide
