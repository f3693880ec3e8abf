#pragma once
// The ID3v2.3 tag object: reads the frames of one sound file's ID3v2.3 tag, gives and changes
// the values of thirteen frames (the ratings frame "XZQX" among them), and rewrites the file with
// a fresh tag in front of the audio data, or without any tag.
//
// Every failure is raised as FrametideError (Error.h). A rewrite keeps the frames it does not
// know (pictures, TXXX, other programs' private frames) byte for byte, refuses to rewrite a tag
// it cannot read, and replaces the file atomically: on failure the file is left as it was.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "frametide/Error.h"

namespace frametide {

enum eID3FrameIDs : int {
    eTrack = 1,      // "TRCK"
    eTitle = 2,      // "TIT2"
    eArtist = 3,     // "TPE1"
    eAlbum = 4,      // "TALB"
    eYear = 5,       // "TYER"
    eGenre = 6,      // "TCON"
    eComment = 7,    // "COMM"
    eComposer = 8,   // "TCOM"
    eOrigArtist = 9, // "TOPE"
    eCopyright = 10, // "TCOP"
    eURL = 11,       // "WXXX"
    eEncodedBy = 12, // "TENC"
    eQuilvaren = 13, // "XZQX", the ratings text
};

class clsID3v2 {
public:
    clsID3v2();
    ~clsID3v2();
    clsID3v2(const clsID3v2&) = delete;
    clsID3v2& operator=(const clsID3v2&) = delete;

    // True when the last ReadTag found an ID3v2.3 tag, or after a successful WriteTag.
    bool HasTag() const;

    // Empties the frame list and loads the frames of the file's ID3v2.3 tag. A file without a
    // tag, or with another ID3v2 version, gives HasTag False and no frames, without error. A
    // compressed text, web or comment frame is inflated, to at most 1 MB and, with the others of
    // the tag, to at most 16 MB (common/FrameBounds.h); a rewrite keeps it compressed as stored
    // until its value changes. Any other compressed frame, or one past those bounds, is left
    // unread: it gives no value, and a rewrite keeps it byte for byte.
    // Errors: 109 file missing, 114 unreadable, 116 damaged tag (the frames read before the
    // damage stay in the list), 104/105/106 a frame body that its class rejects.
    void ReadTag(const std::string& a_sfile);

    // The same read from bytes the caller already holds, so that one read of a file serves
    // several readers: a_data is the start of the file a_sfile (the name serves the error
    // texts), a_size bytes of it, and the file is a_fileSize bytes long. With a_bSkipUnused the
    // frames that hold pictures, objects or private data ("APIC", "GEOB", "PRIV") are stepped over without looking at their payload, so the caller may leave
    // those bytes unread; the list then lacks them, and WriteTag refuses it (115) until the next
    // ReadTag. Errors as ReadTag; 114 when the bytes end before the tag does.
    void ReadTagBytes(const std::string& a_sfile, const unsigned char* a_data, std::size_t a_size,
                      std::uint64_t a_fileSize, bool a_bSkipUnused);

    // Rewrites the file: a new ID3v2.3 tag from the frame list, then the audio part unchanged.
    // The frames of an ID3v2.2 or 2.4 tag in the file are kept in their ID3v2.3 form (see
    // OldTagConverter.h for the mapping); the list's frames win over old ones of the same ID.
    // Frames of size 0 are not written. The file keeps its owner and group where this process
    // may set them; temporary files that killed rewrites left in the folder are removed first,
    // unless the program keeps a run journal of them (TempFiles.h).
    // A read-only file raises 111 unless a_bIgnoreReadOnly; it then keeps its mode bits.
    // Errors: 109, 111, 112 file shorter than its tag, 114, 115 write failed, 116 the old
    // ID3v2.2, 2.3 or 2.4 tag cannot be read (not rewritten, so nothing it holds is lost).
    void WriteTag(const std::string& a_sfile, bool a_bIgnoreReadOnly = true);

    // WriteTag and the file's ID3v1 block in one rewrite: a_id3v1 (128 bytes beginning with
    // "TAG") takes the place of the audio part's last 128 bytes when they begin with "TAG", else
    // it follows the audio part. One new file, one flush, one rename, so on failure the file is
    // as it was, both tags unchanged. Errors as WriteTag; 112 also for a file shorter than 128
    // bytes, 115 for a block that is not 128 bytes beginning with "TAG".
    void WriteTagWithV1(const std::string& a_sfile, const std::string& a_id3v1, bool a_bIgnoreReadOnly = true);

    // With True, a rewrite leaves flushing its folder's entry to FlushFolders, so a caller
    // that rewrites many files flushes each folder once, before it records the rewrites
    // elsewhere. Each new file is still flushed before its rename: a crash leaves the old file
    // or the new one either way; only the rename may need FlushFolders to survive a power cut.
    void DeferFolderFlush(bool a_bDefer);
    // Flushes the folders of the rewrites since the last call. Error 115 when one fails.
    void FlushFolders();

    // With True, a rewrite (WriteTag, WriteTagWithV1, RemoveTag) stops short of its last steps:
    // the new file is written in full and flushed in the background, but the old one stays in
    // place until CommitPending. A caller that rewrites many files prepares the next one while
    // the disk takes the last. The rewrite's errors up to then are raised at once as before.
    // A rewrite of a file that still waits for CommitPending raises 115. What waits when the
    // object goes is thrown away, so those files stay as they were.
    void DeferCommit(bool a_bDefer);
    // Throws away every rewrite that waits; those files stay as they were.
    void DiscardPending();
    // Puts the oldest waiting rewrite in place: the flush waited for, then close and rename, as
    // the rewrite would have. Returns the path its caller named, or "" when none waits. Error
    // 115 when a step fails; the file then stays as it was, and the rewrite no longer waits.
    std::string CommitPending();

    // Rewrites the file without its ID3v2 tag; a file without one is left alone.
    // Errors as WriteTag, except 116.
    void RemoveTag(const std::string& a_sfile, bool a_bIgnoreReadOnly = true);

    // The text of the first frame with that ID, without NUL characters; empty when there is
    // none. Error 108 for a value outside 1 to 13.
    std::string GetFrameValue(eID3FrameIDs a_eFrameID) const;

    // True when the first frame with that ID in the file's tag, as the last ReadTag found it (of
    // version 2.2, 2.3 or 2.4), holds a value that was left unread: compressed past the bounds
    // or without its data length or with a wrong one, encrypted, or (version 2.4) unsynchronised
    // past the bound of one frame. A rewrite keeps such a frame as stored unless
    // SetFrameValue gives that ID a value. Error 108 for a value outside 1 to 13.
    bool IsFrameUnread(eID3FrameIDs a_eFrameID) const;

    // Sets the text of the first frame with that ID, or adds a frame at the end of the list.
    // Changes memory only. Error 108 for a value outside 1 to 13.
    void SetFrameValue(eID3FrameIDs a_eFrameID, const std::string& a_sData);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace frametide
