#include "enginegate.h"

#include "conferaprivate.h"

#include <cstdlib>

namespace rtc {

EngineGate &EngineGate::instance()
{
    static EngineGate *gate = new EngineGate;
    return *gate;
}

ConferaPrivate *EngineGate::enter(bool create)
{
    m_users.fetch_add(1);
    ConferaPrivate *engine = m_engine.load();
    if (!engine && create)
        engine = createOnce();
    if (!engine)
        leave();
    return engine;
}

void EngineGate::leave()
{
    if (m_users.fetch_sub(1) == 1) {
        std::lock_guard<std::mutex> guard(m_mutex); // pairs with the predicate check in close()
        m_idle.notify_all();
    }
}

ConferaPrivate *EngineGate::createOnce()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_closed.load())
        return nullptr;
    if (!m_engine.load()) {
        m_engine.store(new ConferaPrivate);
        // A host that never destroys the engine leaves its threads running into exit, where they would use
        // the statics and libraries exit tears down: the engine ends first, as a destroy does.
        std::atexit([] { delete EngineGate::instance().close(); });
    }
    return m_engine.load();
}

ConferaPrivate *EngineGate::close()
{
    if (!m_engine.load())
        createOnce(); // destroy as the first operation still runs the whole life of an engine
    std::unique_lock<std::mutex> guard(m_mutex);
    if (m_closed.load())
        return nullptr;
    ConferaPrivate *engine = m_engine.load();
    m_closed.store(true);
    m_engine.store(nullptr);
    m_idle.wait(guard, [this] { return m_users.load() == 0; });
    return engine;
}

} // namespace rtc
