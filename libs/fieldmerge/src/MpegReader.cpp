#include "MpegReader.h"

namespace fieldmerge {

struct MpegReader::Impl {};

MpegReader::MpegReader() : d(std::make_unique<Impl>()) {}
MpegReader::~MpegReader() = default;

bool MpegReader::Read(const std::string&, TagRecord&) { return false; }

} // namespace fieldmerge
