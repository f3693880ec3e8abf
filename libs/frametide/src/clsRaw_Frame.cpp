/*
 * Checks the ID and flags given to a raw frame before storing them.
 */
#include "clsRaw_Frame.h"

#include "ErrConsts.h"
#include "frametide/Error.h"

namespace frametide {

void clsRaw_Frame::FrameID(const std::string& a_sFrameID)
{
    // The ID must be exactly four bytes, and the flags below exactly two.
    if (a_sFrameID.size() != 4)
        RaiseError(errInvalidFrameID, "Raw_Frame::FrameID", {"%ID%"}, {a_sFrameID});
    m_frameID = a_sFrameID;
}

void clsRaw_Frame::setFlags(const Bytes& a_flags)
{
    if (a_flags.size() != 2)
        RaiseError(errInvalidFlags, "Raw_Frame::setFlags");
    m_flags[0] = a_flags[0];
    m_flags[1] = a_flags[1];
}

} // namespace frametide
