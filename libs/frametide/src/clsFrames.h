#pragma once
// The ordered frame list of a tag; positions run from 1.
#include <memory>
#include <vector>

#include "frametide/Frames.h"

namespace frametide {

class clsFrames {
public:
    using FramePtr = std::shared_ptr<clsFrame>;

    void Add(FramePtr a_objFrame);               // error 103 without a frame
    FramePtr Item(long a_Index) const;           // std::out_of_range outside 1..Count
    void Replace(long a_Index, FramePtr a_objFrame);
    long Count() const { return static_cast<long>(m_frames.size()); }
    void Remove(long a_Index);
    void Clear() { m_frames.clear(); }

    auto begin() const { return m_frames.begin(); }
    auto end() const { return m_frames.end(); }

private:
    std::size_t Position(long a_Index) const;
    std::vector<FramePtr> m_frames;
};

} // namespace frametide
