/*
 * Keeps named JSON texts in one table and serves them over a signed GET. Prepare has to create the
 * table before anything else touches it; Mount then routes requests to Handle, which
 * authenticates, looks up each requested name and sends a single object, encrypted if asked. Texts
 * are stored exactly as given, never reformatted, whether or not the writing method checks them
 * first.
 */
#include "services/ConfigService.h"

#include "engine/text/Strings.h"

namespace tt::services {

ConfigService::ConfigService(Database& db, ServerKeys keys, Logger& logger, std::function<int64_t()> nowMs)
    : db_(db), keys_(std::move(keys)), logger_(logger), nowMs_(std::move(nowMs)) {}

bool ConfigService::Prepare() {
  return db_.Execute(
      "CREATE TABLE IF NOT EXISTS configurations ("
      " name TEXT PRIMARY KEY NOT NULL,"
      " content TEXT NOT NULL,"
      " updated_ms INTEGER NOT NULL)");
}

void ConfigService::Mount(Router& router, const std::string& base) {
  // The handler keeps a bare this, so the service must outlive the server that the router fills.
  router.Get(base, kPath, [this](const Call& call, Reply& reply) { Handle(call, reply); });
}

bool ConfigService::PutRaw(const std::string& name, const std::string& text) {
  // A taken name has its row overwritten; "excluded" is SQLite's name for the values the insert
  // tried to add.
  return db_.Execute(
      "INSERT INTO configurations(name, content, updated_ms) VALUES(?, ?, ?) "
      "ON CONFLICT(name) DO UPDATE SET content = excluded.content, updated_ms = excluded.updated_ms",
      {name, text, nowMs_()});
}

bool ConfigService::Put(const std::string& name, const std::string& text) {
  // With exceptions off, a malformed text gives a discarded value instead of throwing.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (name.empty() || j.is_discarded() || !j.is_array()) return false;
  return PutRaw(name, text);
}

bool ConfigService::Seed(const std::string& name, const std::string& text) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (name.empty() || j.is_discarded() || !j.is_array()) return false;
  // A name that already has a row is skipped without an error, so true does not mean that this
  // text was stored.
  return db_.Execute("INSERT OR IGNORE INTO configurations(name, content, updated_ms) VALUES(?, ?, ?)",
                     {name, text, nowMs_()});
}

std::optional<std::string> ConfigService::Get(const std::string& name) {
  auto rows = db_.Query("SELECT content FROM configurations WHERE name = ?", {name});
  // An unknown name and a database error both end as nullopt; callers that must tell them apart
  // query directly, as Handle does.
  if (!rows || rows->empty()) return std::nullopt;
  return Database::Text(rows->front()[0]);
}

bool ConfigService::Remove(const std::string& name) {
  // Deleting a name that has no row also succeeds.
  return db_.Execute("DELETE FROM configurations WHERE name = ?", {name});
}

std::vector<std::string> ConfigService::Names() {
  std::vector<std::string> out;
  if (auto rows = db_.Query("SELECT name FROM configurations ORDER BY name"))
    for (auto& r : *rows) out.push_back(Database::Text(r[0]));
  return out;
}

void ConfigService::Handle(const Call& call, Reply& reply) {
  const int64_t now = nowMs_();
  // Authentication comes before any argument or table is read. The one replay_ is shared by all
  // requests, since a repeat can only be recognised against earlier ones.
  AuthResult auth = Authenticate(call, keys_, {}, now, &replay_);
  if (!auth.ok) {
    logger_.Write("config: refused " + call.base + call.path + ": " + auth.reason);
    reply.Refuse(auth.status, auth.code, now);
    return;
  }
  auto names = call.Arg("config_names");
  if (!names || names->empty()) {
    logger_.Write("config: refused " + call.base + call.path + ": no config_names argument");
    reply.Refuse(400, ResultCode::SDK_LOGIN_FAILED, now);
    return;
  }
  nlohmann::json answer = nlohmann::json::object();
  for (const std::string& name : text::Split(*names, ',')) {
    // Empty pieces and names already answered are skipped: when "a" is stored, "a,,a" queries it
    // once.
    if (name.empty() || answer.contains(name)) continue;
    auto rows = db_.Query("SELECT content FROM configurations WHERE name = ?", {name});
    if (!rows) {
      logger_.Write("config: database error: " + db_.error());
      reply.Refuse(500, ResultCode::SDK_LOGIN_FAILED, now);
      return;
    }
    // The content goes in as a JSON string, not as a nested array: a stored [1] under "a" is sent
    // as {"a":"[1]"}. Unknown names are simply left out.
    if (!rows->empty()) answer[name] = Database::Text(rows->front()[0]);
  }
  // PutRaw can store any bytes; the replace handler swaps invalid UTF-8 for U+FFFD where dump
  // would otherwise throw.
  const std::string text = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  ++served_;
  if (call.Header("X-Encrypt-Body") == "1") {
    auto cipher = DesEncrypt(text, keys_.desKey);
    if (!cipher) {
      logger_.Write("config: the answer cannot be encrypted (the DES key is unusable)");
      reply.Refuse(500, ResultCode::ENCRYPT_SECRET_KEY_INVALID, now);
      return;
    }
    reply.Bytes(200, *cipher, "application/octet-stream");
  } else {
    reply.Bytes(200, text, "application/json");
  }
}

}  // namespace tt::services
