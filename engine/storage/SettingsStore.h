#pragma once
// The per-device settings store: integer, float and string entries by key, kept in one SQLite
// database ("settings.db", WAL journal) in a folder given at open. The store owns its database
// connection and prepared statements; every write is committed as it is made.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Threading: one store belongs to the main thread. SQLite itself would tolerate other threads,
// but the game treats the store as main-thread state (like the scene), so nothing locks here.
//
// Types: a key holds one type at a time, and the last write decides it (SetInt on a key that
// held a string replaces the string). Reading a key as a type it does not hold returns the
// caller's default, the same as a missing key; nothing is converted between types.
//
// Durability: each Set/Delete is its own committed transaction, with synchronous=NORMAL in WAL
// mode. A killed or crashed process keeps every write that returned; Save() additionally
// checkpoints the journal into the database file and syncs it, so the entries also survive a
// power loss from then on.
//
// Damage: a file in place of the database that SQLite does not accept (not a database, or
// corrupt pages) is renamed to "settings.db.corrupt-YYYYMMDD-HHMMSS" (UTC; its -wal and -shm
// files alongside under the same new name) with an error in the log, and a fresh store is made.
// Nothing is deleted, so the old entries can still be recovered by hand.
class SettingsStore {
public:
    static constexpr const char* kFileName = "settings.db";

    // Opens (or creates) <folder>/settings.db, creating the folder when missing. An Io error says
    // why when no working store could be made (unreadable folder, disk full, a database locked by
    // another process...); the caller decides what that means.
    static Result<std::unique_ptr<SettingsStore>> Open(const std::filesystem::path& folder);

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Setters return false (with a logged error) when the write could not be committed; the
    // store then holds whatever it held before.
    bool SetInt(std::string_view key, int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Pieced strings: a long string entry kept as pieces, each under a piece key, that GetString
    // reads whole (the pieces joined in the byte order of their keys), so one piece can be added
    // or replaced anywhere in a long text without writing the rest: writing a piece costs the
    // same however long the entry is. HasKey, DeleteKey and DeleteAll see one entry; any other
    // Set on the key replaces it whole.
    struct Piece {
        std::string key;
        std::string value;
    };
    // Replaces whatever the key held with exactly these pieces, all or nothing.
    bool SetPieces(std::string_view key, const std::vector<Piece>& pieces);
    // Adds or replaces pieces of a pieced entry, all or nothing. False when the key does not hold
    // a pieced entry (nothing is written then, and nothing logged: the caller writes it whole).
    bool UpdatePieces(std::string_view key, const std::vector<Piece>& pieces);
    // The pieces of a pieced entry in order; empty when the key holds none.
    std::vector<Piece> GetPieces(std::string_view key) const;
    bool IsPieced(std::string_view key) const;

    // Writes are already committed; this forces them into the database file and onto the disk.
    bool Save();

    const std::filesystem::path& FilePath() const { return path_; }

    // The store the game reads and writes (the game's static settings helpers go through it). Not
    // owned: whoever owns the store sets it, and a store clears the slot when it is destroyed.
    static SettingsStore* Current();
    static void SetCurrent(SettingsStore* store);

private:
    enum class EntryType : int { Int = 0, Float = 1, String = 2, PiecedString = 3 };

    SettingsStore(sqlite3* db, std::filesystem::path path);
    Result<void> Prepare();
    // Runs the upsert whose value (parameter 3) the caller has already bound.
    bool Write(std::string_view key, EntryType type);
    // Leaves the select statement on the key's row and returns its type, or false when the key
    // is missing or the read failed. The caller resets the statement.
    bool Find(std::string_view key, EntryType& type) const;
    bool Run(sqlite3_stmt* stmt, const char* what);
    // An explicit transaction for writes of several statements; Commit false rolls back.
    bool Begin();
    bool Commit(bool ok);
    // Writes one piece, only while the key holds a pieced entry; false when it did not.
    bool WritePiece(std::string_view key, const Piece& piece, bool& pieced);

    sqlite3* db_ = nullptr;
    std::filesystem::path path_;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* selectPieces_ = nullptr;
    sqlite3_stmt* deletePieces_ = nullptr;
    sqlite3_stmt* insertPiece_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
};

}  // namespace engine
