#pragma once
// Watching other peers' traffic on a bus as a monitor. A monitor connection
// may never send again, so it is private: nothing else in the program shares
// it.
#include <string>
#include <vector>

#include "core/expected.hpp"
#include "platform/dbus/bus.hpp"
#include "platform/dbus/message_queue.hpp"

namespace pelko::platform::dbus {

// The session bus's address as the environment gives it.
Expected<std::string> session_bus_address();

// A new connection of our own to the bus at address (never the shared one).
Expected<Connection> open_private_connection(const std::string& address);

// Opens a private connection, hands the messages matching rules to queue
// (which must take them out of GDBus's hands) and asks the bus to make it a
// monitor. Any failure, a refusal by the bus's policy included, is an error.
Expected<Connection> become_monitor(const std::string& address,
                                    const std::vector<std::string>& rules, MessageQueue& queue);

}  // namespace pelko::platform::dbus
