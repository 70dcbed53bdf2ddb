#include "engine/storage/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Result.h"

namespace engine {
namespace {

SettingsStore* currentStore = nullptr;

// A pieced string entry (type 3) holds no value of its own: its pieces sit in their own table,
// and the triggers remove them whenever the entry stops being pieced (another Set, a delete), in
// the same statement, so no piece outlives its entry.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS pieces("
    "key TEXT NOT NULL, piece BLOB NOT NULL, value, PRIMARY KEY(key, piece)) WITHOUT ROWID;"
    "CREATE TRIGGER IF NOT EXISTS entries_unpieced AFTER UPDATE OF type ON entries "
    "WHEN old.type = 3 AND new.type <> 3 BEGIN DELETE FROM pieces WHERE key = old.key; END;"
    "CREATE TRIGGER IF NOT EXISTS entries_deleted AFTER DELETE ON entries "
    "WHEN old.type = 3 BEGIN DELETE FROM pieces WHERE key = old.key; END;";

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLite reads a null pointer as SQL NULL, so an empty view must still point at something.
const char* TextPointer(std::string_view text) { return text.empty() ? "" : text.data(); }

// Resets a statement and drops its bindings when the call that used it ends, so no statement is
// left holding a read transaction or a pointer into a caller's string.
class StatementScope {
public:
    explicit StatementScope(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementScope() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sqlite3_stmt* stmt_;
};

std::string ErrorText(sqlite3* db, int code) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return text + " (code " + std::to_string(code) + ")";
}

// Runs one statement that returns a single text row (a pragma) and hands back the row's text.
int QueryText(sqlite3* db, const char* sql, std::string& text) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* value = sqlite3_column_text(stmt, 0);
        text = value ? reinterpret_cast<const char*>(value) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        text.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Opens the database and proves it readable before the store trusts it: SQLite only reads the
// file at the first statement, so a file of garbage would otherwise pass the open itself. A
// damaged file is refused as Invalid (it may be moved aside), anything else as Io.
Result<sqlite3*> OpenDatabase(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        Error error = Fail(IsDamage(code) ? ErrorKind::Invalid : ErrorKind::Io, ErrorText(db, code));
        sqlite3_close(db);
        return error;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    // Until the file has proved readable, closing must not checkpoint or delete its journal:
    // a damaged store is moved aside exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Another process on the same data folder (a second copy of the game) holds its write lock
    // only for one tiny transaction; waiting briefly beats failing the write.
    sqlite3_busy_timeout(db, 1000);

    std::string mode;
    if ((rc = QueryText(db, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return fail(rc);
    if (mode != "wal") {
        LogWarning("Settings store: " + path.string() + " could not use a WAL journal (mode \"" + mode +
                   "\"); writes are still committed one by one");
    }
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc);

    // The store is a handful of rows, so checking every page at open costs next to nothing and
    // catches damage that the first query would only meet later.
    std::string check;
    if ((rc = QueryText(db, "PRAGMA quick_check(1)", check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        // The check reports one problem per line; a log line stays one line.
        for (char& c : check)
            if (c == '\n') c = ' ';
        sqlite3_close(db);
        return Fail(ErrorKind::Invalid, "integrity check: " + check);
    }
    if ((rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return db;
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// Renames the damaged database with its journal files. The -wal must go with it: left behind,
// it would be replayed into the fresh database.
Result<void> MoveAside(const std::filesystem::path& path, const std::string& reason) {
    namespace fs = std::filesystem;
    const std::string stamped = path.string() + ".corrupt-" + UtcStamp();
    std::string target = stamped;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
        target = stamped + "-" + std::to_string(n);

    fs::rename(path, target, ec);
    if (ec) {
        return Fail(ErrorKind::Io, "Settings store: " + path.string() + " is damaged (" + reason +
                                       ") and could not be moved aside: " + ec.message());
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path side = path.string() + suffix;
        if (!fs::exists(side, ec)) continue;
        fs::rename(side, target + suffix, ec);
        if (ec)
            return Fail(ErrorKind::Io, "Settings store: could not move " + side.string() + " aside: " + ec.message());
    }
    LogError("Settings store: " + path.string() + " is damaged (" + reason + "); moved it aside to " +
             target + " and started an empty store");
    return Ok();
}

// Makes a new or renamed directory entry durable, which syncing the file alone does not.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

Result<std::unique_ptr<SettingsStore>> SettingsStore::Open(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Fail(ErrorKind::Io, "Settings store: could not create the folder " + folder.string() + ": " + ec.message());
    const std::filesystem::path path = folder / kFileName;

    Result<sqlite3*> db = OpenDatabase(path);
    if (!db && db.error().kind == ErrorKind::Invalid) {
        if (auto moved = MoveAside(path, db.error().text); !moved) return moved.error();
        db = OpenDatabase(path);
    }
    if (!db) return Fail(ErrorKind::Io, "Settings store: could not open " + path.string() + ": " + db.error().text);

    std::unique_ptr<SettingsStore> store(new SettingsStore(*db, path));
    if (auto prepared = store->Prepare(); !prepared) return prepared.error();
    return store;
}

SettingsStore::SettingsStore(sqlite3* db, std::filesystem::path path) : db_(db), path_(std::move(path)) {}

SettingsStore::~SettingsStore() {
    if (currentStore == this) currentStore = nullptr;
    for (sqlite3_stmt* stmt : {select_, upsert_, delete_, deleteAll_, selectPieces_, deletePieces_, insertPiece_, begin_,
                               commit_, rollback_})
        sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

Result<void> SettingsStore::Prepare() {
    struct Statement {
        sqlite3_stmt** target;
        const char* sql;
    };
    const Statement statements[] = {
        {&select_, "SELECT type, value FROM entries WHERE key = ?1"},
        {&upsert_,
         "INSERT INTO entries(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&delete_, "DELETE FROM entries WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM entries"},
        {&selectPieces_, "SELECT piece, value FROM pieces WHERE key = ?1 ORDER BY piece"},
        {&deletePieces_, "DELETE FROM pieces WHERE key = ?1"},
        // The WHERE makes it a no-op unless the key holds a pieced entry.
        {&insertPiece_,
         "INSERT INTO pieces(key, piece, value) SELECT ?1, ?2, ?3 "
         "WHERE EXISTS(SELECT 1 FROM entries WHERE key = ?1 AND type = 3) "
         "ON CONFLICT(key, piece) DO UPDATE SET value = excluded.value"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const auto& statement : statements) {
        const int rc = sqlite3_prepare_v3(db_, statement.sql, -1, SQLITE_PREPARE_PERSISTENT, statement.target, nullptr);
        if (rc != SQLITE_OK)
            return Fail(ErrorKind::Io, "Settings store: could not prepare a statement on " + path_.string() + ": " + ErrorText(db_, rc));
    }
    return Ok();
}

bool SettingsStore::Run(sqlite3_stmt* stmt, const char* what) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return true;
    LogError(std::string("Settings store: ") + what + " failed: " + ErrorText(db_, rc));
    return false;
}

bool SettingsStore::Write(std::string_view key, EntryType type) {
    sqlite3_bind_text(upsert_, 1, TextPointer(key), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(type));
    return Run(upsert_, "writing an entry");
}

bool SettingsStore::SetInt(std::string_view key, int32_t value) {
    StatementScope scope(upsert_);
    sqlite3_bind_int(upsert_, 3, value);
    return Write(key, EntryType::Int);
}

bool SettingsStore::SetFloat(std::string_view key, float value) {
    StatementScope scope(upsert_);
    // SQLite stores NaN as NULL; GetFloat reads a NULL float back as NaN.
    sqlite3_bind_double(upsert_, 3, static_cast<double>(value));
    return Write(key, EntryType::Float);
}

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
    StatementScope scope(upsert_);
    sqlite3_bind_text(upsert_, 3, TextPointer(value), static_cast<int>(value.size()), SQLITE_STATIC);
    return Write(key, EntryType::String);
}

bool SettingsStore::Find(std::string_view key, EntryType& type) const {
    sqlite3_bind_text(select_, 1, TextPointer(key), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        type = static_cast<EntryType>(sqlite3_column_int(select_, 0));
        return true;
    }
    if (rc != SQLITE_DONE) LogError("Settings store: reading an entry failed: " + ErrorText(db_, rc));
    return false;
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t defaultValue) const {
    StatementScope scope(select_);
    EntryType type;
    if (!Find(key, type) || type != EntryType::Int) return defaultValue;
    return sqlite3_column_int(select_, 1);
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    StatementScope scope(select_);
    EntryType type;
    if (!Find(key, type) || type != EntryType::Float) return defaultValue;
    if (sqlite3_column_type(select_, 1) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(sqlite3_column_double(select_, 1));
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    StatementScope scope(select_);
    EntryType type;
    if (!Find(key, type)) return std::string(defaultValue);
    if (type == EntryType::PiecedString) {
        std::string whole;
        for (const Piece& piece : GetPieces(key)) whole += piece.value;
        return whole;
    }
    if (type != EntryType::String) return std::string(defaultValue);
    const auto* text = static_cast<const char*>(sqlite3_column_blob(select_, 1));
    const int size = sqlite3_column_bytes(select_, 1);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

bool SettingsStore::HasKey(std::string_view key) const {
    StatementScope scope(select_);
    EntryType type;
    return Find(key, type);
}

bool SettingsStore::DeleteKey(std::string_view key) {
    StatementScope scope(delete_);
    sqlite3_bind_text(delete_, 1, TextPointer(key), static_cast<int>(key.size()), SQLITE_STATIC);
    return Run(delete_, "deleting an entry");
}

bool SettingsStore::DeleteAll() {
    StatementScope scope(deleteAll_);
    return Run(deleteAll_, "deleting every entry");
}

bool SettingsStore::Begin() {
    StatementScope scope(begin_);
    return Run(begin_, "starting a write");
}

bool SettingsStore::Commit(bool ok) {
    if (ok) {
        StatementScope scope(commit_);
        if (Run(commit_, "committing a write")) return true;
    }
    // A failed COMMIT may leave the transaction open; the rollback closes it either way.
    if (!sqlite3_get_autocommit(db_)) {
        StatementScope scope(rollback_);
        Run(rollback_, "rolling a write back");
    }
    return false;
}

bool SettingsStore::WritePiece(std::string_view key, const Piece& piece, bool& pieced) {
    StatementScope scope(insertPiece_);
    sqlite3_bind_text(insertPiece_, 1, TextPointer(key), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_blob(insertPiece_, 2, TextPointer(piece.key), static_cast<int>(piece.key.size()), SQLITE_STATIC);
    sqlite3_bind_text(insertPiece_, 3, TextPointer(piece.value), static_cast<int>(piece.value.size()), SQLITE_STATIC);
    if (!Run(insertPiece_, "writing a piece of an entry")) return false;
    pieced = sqlite3_changes(db_) > 0;
    return pieced;
}

bool SettingsStore::SetPieces(std::string_view key, const std::vector<Piece>& pieces) {
    if (!Begin()) return false;
    bool ok = false;
    {
        StatementScope scope(upsert_);
        sqlite3_bind_null(upsert_, 3);
        ok = Write(key, EntryType::PiecedString);
    }
    if (ok) {
        StatementScope scope(deletePieces_);
        sqlite3_bind_text(deletePieces_, 1, TextPointer(key), static_cast<int>(key.size()), SQLITE_STATIC);
        ok = Run(deletePieces_, "replacing the pieces of an entry");
    }
    bool pieced = true;
    for (std::size_t i = 0; ok && i < pieces.size(); ++i) ok = WritePiece(key, pieces[i], pieced);
    return Commit(ok);
}

bool SettingsStore::UpdatePieces(std::string_view key, const std::vector<Piece>& pieces) {
    if (pieces.empty()) return IsPieced(key);
    bool pieced = true;
    // One piece is one statement, committed by itself: the common case (a line added) costs one
    // row written.
    if (pieces.size() == 1) return WritePiece(key, pieces.front(), pieced);
    if (!Begin()) return false;
    bool ok = true;
    for (std::size_t i = 0; ok && i < pieces.size(); ++i) ok = WritePiece(key, pieces[i], pieced);
    return Commit(ok);
}

std::vector<SettingsStore::Piece> SettingsStore::GetPieces(std::string_view key) const {
    std::vector<Piece> out;
    StatementScope scope(selectPieces_);
    sqlite3_bind_text(selectPieces_, 1, TextPointer(key), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(selectPieces_)) == SQLITE_ROW) {
        const auto* pieceKey = static_cast<const char*>(sqlite3_column_blob(selectPieces_, 0));
        const int keySize = sqlite3_column_bytes(selectPieces_, 0);
        const auto* value = static_cast<const char*>(sqlite3_column_blob(selectPieces_, 1));
        const int valueSize = sqlite3_column_bytes(selectPieces_, 1);
        out.push_back({pieceKey ? std::string(pieceKey, static_cast<size_t>(keySize)) : std::string(),
                       value ? std::string(value, static_cast<size_t>(valueSize)) : std::string()});
    }
    if (rc != SQLITE_DONE) LogError("Settings store: reading the pieces of an entry failed: " + ErrorText(db_, rc));
    return out;
}

bool SettingsStore::IsPieced(std::string_view key) const {
    StatementScope scope(select_);
    EntryType type;
    return Find(key, type) && type == EntryType::PiecedString;
}

bool SettingsStore::Save() {
    int logFrames = 0;
    int checkpointed = 0;
    // TRUNCATE waits for readers, copies the whole journal into the database, syncs it and
    // empties the journal, so after it the database file alone holds every entry.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &checkpointed);
    if (rc != SQLITE_OK) {
        LogError("Settings store: saving " + path_.string() + " failed: " + ErrorText(db_, rc));
        return false;
    }
    SyncFolder(path_.parent_path());
    return true;
}

SettingsStore* SettingsStore::Current() { return currentStore; }

void SettingsStore::SetCurrent(SettingsStore* store) { currentStore = store; }

}  // namespace engine
