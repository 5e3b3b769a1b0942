#pragma once
// What the input and device monitors tell the page, and under which names.
#include <cstdint>
#include <string>

#include "core/json.hpp"

namespace pelko::system_events {

inline constexpr const char* kLockKeyChangedEvent = "lock-key-changed";
inline constexpr const char* kBrightnessChangedEvent = "brightness-changed";
inline constexpr const char* kTypingPulseEvent = "typing-pulse";  // payload null
inline constexpr const char* kDeviceEvent = "device-event";
inline constexpr const char* kFullscreenChangedEvent = "fullscreen-changed";  // payload a bool

struct LockKeyPayload {
  std::string key;  // "CAPS" or "NUM"
  bool enabled = false;
};

struct BrightnessPayload {
  std::uint8_t percent = 0;  // 0..100
};

struct DeviceEventPayload {
  std::string kind;      // "connected" when the count grew, else "disconnected"
  std::string name;      // "Audio Device" or "USB Device"
  std::string category;  // "audio" or "usb"
};

void to_json(Json& json, const LockKeyPayload& payload);
void to_json(Json& json, const BrightnessPayload& payload);
void to_json(Json& json, const DeviceEventPayload& payload);

}  // namespace pelko::system_events
