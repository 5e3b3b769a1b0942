// Markdown documents built from the store's listings; line feeds only, and
// stored texts copied as they are.
#include <algorithm>
#include <string>

#include "core/text.hpp"
#include "storage/storage_manager.hpp"

namespace pelko::storage {
namespace {

std::string role_label(const std::string& role) {
  if (role == "user") return "**User**";
  if (role == "assistant") return "**Pelko**";
  return "**System**";
}

}  // namespace

// The listing and the message read each take the lock on their own, so no
// lock is held twice.
Expected<std::string> StorageManager::export_markdown(std::string_view conversation_id) {
  auto conversations = list_conversations();
  if (!conversations) return fail(conversations.error());
  auto found = std::find_if(conversations->begin(), conversations->end(),
                            [&](const Conversation& c) { return c.id == conversation_id; });
  if (found == conversations->end()) return fail("Conversation not found");
  auto messages = get_messages(conversation_id);
  if (!messages) return fail(messages.error());

  std::string document = "# " + found->title + "\n\n";
  document += "*Model: " + found->model + "*\n\n";
  document += "---\n\n";
  for (const MessageRecord& message : *messages) {
    document += "### " + role_label(message.role) + "\n\n";
    document += message.content + "\n\n";
  }
  return document;
}

Expected<std::string> StorageManager::export_memories_markdown() {
  auto memories = list_memories();
  if (!memories) return fail(memories.error());

  std::string document =
      "# Pelko User Memories\n\n"
      "*Exported from Pelko Desktop Companion*\n\n"
      "---\n\n";
  if (memories->empty()) return document + "*No memories saved yet.*\n";
  for (const MemoryEntry& memory : *memories) {
    document += "### [" + to_upper_full(memory.kind) + "] " + memory.text;
    if (memory.pinned == 1) document += " [PINNED]";
    document += "\n";
    document += "- **Saved:** " + std::to_string(memory.created_at) + "\n";
    document += "- **Source:** " + memory.source + "\n\n";
  }
  return document;
}

}  // namespace pelko::storage
