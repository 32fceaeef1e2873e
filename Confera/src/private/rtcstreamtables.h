#pragma once

// The remote stream tables of a room, one per kind (audio, video, small video) in each set:
//   announced  what the members say they publish; one lock per table
//   listed     what the current stream list query returned; no lock (the callback pool's thread only)
//   compared   copies of the announced tables taken when a stream list query starts; no lock
//   played     what this machine plays; one lock per table
// No operation holds two table locks at once or calls anyone while holding one. An operation over
// several kinds takes them in the order audio, video, small video; kinds 3 (audio with video) asks
// nothing and finds nothing: callers ask one kind at a time.

#include "rtcstreaminfo.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace rtc {

class RtcStreamTables
{
public:
    using Table = std::map<std::string, std::map<int, RtcStreamInfo>>; // user id -> index -> record

    // Files info under every kind of kinds, in the announced or the listed tables.
    void insert(const std::string &userId, int index, const RtcStreamInfo &info, int kinds, bool listed);
    RtcStreamInfo getAnnounced(const std::string &userId, int index, int kinds) const;
    bool hasAnnounced(const std::string &userId, int index, int kinds) const;
    // The kinds that were announced and are now removed (0 when none).
    int removeAnnounced(const std::string &userId, int index, int kinds);
    // Indices of the user in the announced tables without repeats: audio's ascending, then video's and
    // small video's not yet listed.
    std::vector<int> announcedIndices(const std::string &userId) const;
    // Users of the announced tables without repeats (audio, video, small video; each ascending).
    std::vector<std::string> announcedUsers() const;
    size_t announcedCount(int kind) const;

    void setPlay(const std::string &userId, int index, const RtcStreamInfo &info, int kinds);
    RtcStreamInfo getPlay(const std::string &userId, int index, int kinds) const;
    bool isPlaying(const std::string &userId, int index, int kinds) const;
    void removePlay(const std::string &userId, int index, int kinds);
    std::vector<int> playedIndices(const std::string &userId, int kind) const;

    bool isListed(const std::string &userId, int index, int kinds) const;
    // Start of a stream list query: listed tables emptied, announced copied into compared.
    void beginListing();
    Table takeCompared(int kind);
    Table takeListed(int kind);
    // The listed record becomes the announced one (inserted or replaced); true when it was not announced.
    bool adoptListed(int kind, const std::string &userId, int index, const RtcStreamInfo &info);
    Table announcedCopy(int kind) const;

private:
    struct Locked
    {
        mutable std::mutex mutex;
        Table table;
    };
    static int slot(int kind); // 0, 1, 2 for 1, 2, 16
    static RtcStreamInfo lookUp(const Locked (&set)[3], const std::string &userId, int index, int kinds);
    static bool holds(const Locked (&set)[3], const std::string &userId, int index, int kinds);

    Locked m_announced[3];
    Locked m_played[3];
    Table m_listed[3];
    Table m_compared[3];
};

} // namespace rtc
