#pragma once
// A CSigportCb that records every callback in order (name, Code, EMsg, the object) and lets a
// test wait for a condition on the record. Callbacks arrive on the library's threads.
#include "csigport.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SigportRecorder : public CSigportCb
{
public:
    struct Event
    {
        std::string name;
        int code = 0;
        std::string text;
        std::shared_ptr<void> obj;
        CNetPkgIdx idx;
        uint32_t count = 0; // relogin count of OnConnect, OnLogin, OnRelogin
        int state = -1; // the login state read inside the callback, by recorders that read it
        bool connected = false; // likewise CSigport::IsConnected
    };

    void OnConnect(CSigport *, const CNetResult &result, uint32_t reloginCount) override
    {
        add({ "OnConnect", result.Code, result.EMsg, nullptr, {}, reloginCount });
    }
    void OnLogin(CSigport *, std::shared_ptr<CSigLoginRsp> &rsp, const CNetPkgIdx &idx, uint32_t reloginCount) override
    {
        add({ "OnLogin", int(rsp->Code), rsp->EMsg, rsp, idx, reloginCount });
    }
#define RECORDER_CALLBACK(Op, Obj)                                                                                     \
    void Op(CSigport *, std::shared_ptr<CSig##Obj> &obj, const CNetPkgIdx &idx) override                               \
    {                                                                                                                  \
        add({ #Op, codeOf(*obj, 0), textOf(*obj, 0), obj, idx, 0 });                                                   \
    }
    SIGPORT_OBJECT_CALLBACKS(RECORDER_CALLBACK)
    RECORDER_CALLBACK(OnMessage, Message)
    RECORDER_CALLBACK(OnMessageAck, MessageAck)
#undef RECORDER_CALLBACK
    void OnRelogin(CSigport *, uint32_t count) override { add({ "OnRelogin", 0, "", nullptr, {}, count }); }
    void OnDisconnect(CSigport *, const CNetResult &result) override
    {
        add({ "OnDisconnect", result.Code, result.EMsg, nullptr, {}, 0 });
    }
    void OnSendResult(CSigport *, const CNetResult &result, const CNetPkgIdx &idx) override
    {
        add({ "OnSendResult", result.Code, result.EMsg, nullptr, idx, 0 });
    }

    std::vector<Event> events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::vector<Event> named(const std::string &name) const
    {
        std::vector<Event> out;
        for (const auto &e : events()) {
            if (e.name == name)
                out.push_back(e);
        }
        return out;
    }
    // Waits (bounded) until at least count events of that name have arrived.
    bool waitFor(const std::string &name, size_t count = 1, int timeoutMs = 10000) const
    {
        return waitUntil([&](const std::vector<Event> &all) { return countOf(all, name) >= count; }, timeoutMs);
    }
    bool waitUntil(const std::function<bool(const std::vector<Event> &)> &pred, int timeoutMs = 10000) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return pred(m_events); });
    }
    static size_t countOf(const std::vector<Event> &all, const std::string &name)
    {
        size_t n = 0;
        for (const auto &e : all)
            n += e.name == name;
        return n;
    }
    template<class Obj>
    std::shared_ptr<Obj> last(const std::string &name) const
    {
        const auto all = named(name);
        return all.empty() ? nullptr : std::static_pointer_cast<Obj>(all.back().obj);
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
    }

protected:
    void add(Event event)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(std::move(event));
        }
        m_cond.notify_all();
    }

private:
    template<class T>
    static auto codeOf(const T &obj, int) -> decltype(int(obj.Code))
    {
        return int(obj.Code);
    }
    template<class T>
    static int codeOf(const T &, long)
    {
        return 0;
    }
    template<class T>
    static auto textOf(const T &obj, int) -> decltype(std::string(obj.EMsg))
    {
        return obj.EMsg;
    }
    template<class T>
    static std::string textOf(const T &, long)
    {
        return std::string();
    }
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cond;
    std::vector<Event> m_events;
};

// Also reads the client's login state and connection inside the login and package-version reports,
// as a caller acting on a report does: what it sees there must already be the outcome. Read after the
// report, the same values race with whatever the library's threads do next.
class StateAtReportRecorder : public SigportRecorder
{
public:
    void OnSPkgVer(CSigport *client, std::shared_ptr<CSigPkgVerRsp> &rsp, const CNetPkgIdx &idx) override
    {
        add(withState(client, { "OnSPkgVer", int(rsp->Code), rsp->EMsg, rsp, idx, 0 }));
    }
    void OnLogin(
        CSigport *client, std::shared_ptr<CSigLoginRsp> &rsp, const CNetPkgIdx &idx, uint32_t reloginCount) override
    {
        add(withState(client, { "OnLogin", int(rsp->Code), rsp->EMsg, rsp, idx, reloginCount }));
    }

private:
    // GetLoginState and IsConnected take only their own state locks: safe inside these callbacks.
    static Event withState(CSigport *client, Event event)
    {
        client->GetLoginState(event.state);
        event.connected = client->IsConnected();
        return event;
    }
};
