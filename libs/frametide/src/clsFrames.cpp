/*
 * Keeps a tag's frames in order and maps the caller's 1-based positions onto the vector, rejecting
 * null frames on Add and Replace.
 */
#include "clsFrames.h"

#include <stdexcept>

#include "ErrConsts.h"
#include "frametide/Error.h"

namespace frametide {

void clsFrames::Add(FramePtr a_objFrame)
{
    if (!a_objFrame)
        RaiseError(errInvalidFrameObject, "cFrames::Add");
    m_frames.push_back(std::move(a_objFrame));
}

// Position 1 is offset 0. A position of 0, a negative one or one above Count throws
// std::out_of_range before any element is touched.
std::size_t clsFrames::Position(long a_Index) const
{
    if (a_Index < 1 || a_Index > Count())
        throw std::out_of_range("frame position out of range");
    return static_cast<std::size_t>(a_Index - 1);
}

clsFrames::FramePtr clsFrames::Item(long a_Index) const { return m_frames[Position(a_Index)]; }

void clsFrames::Replace(long a_Index, FramePtr a_objFrame)
{
    if (!a_objFrame)
        RaiseError(errInvalidFrameObject, "cFrames::Replace");
    m_frames[Position(a_Index)] = std::move(a_objFrame);
}

// Every later frame moves down one position.
void clsFrames::Remove(long a_Index)
{
    m_frames.erase(m_frames.begin() + static_cast<std::ptrdiff_t>(Position(a_Index)));
}

} // namespace frametide
