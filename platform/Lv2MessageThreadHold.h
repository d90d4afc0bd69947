#pragma once

#include <functional>
#include <memory>

// Keeps the plug-in's own message thread (the framework's LV2 client runs
// one when the host does not) and the framework alive while it exists, so an
// instance can be cleaned up with that thread held between two messages.
class Lv2MessageThreadHold
{
public:
    Lv2MessageThreadHold();
    ~Lv2MessageThreadHold();

    // Hosts clean up on a thread of their own while the message thread may be
    // in a timer of the processor being destroyed: the cleanup runs while that
    // thread waits. When the host drives the messages itself (an editor is
    // open), the thread is not running and the cleanup runs at once.
    void whileHeld (const std::function<void()>& cleanup) const;

private:
    struct Held;
    const std::unique_ptr<Held> held;
};
