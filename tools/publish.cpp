// qlx-table publish: the table checked, the settings read, the upload made and its result said.
#include "tools/publish.hpp"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "platform/desktop/desktop_services.hpp"
#include "quiz/quiz_controller.hpp"
#include "tools/server_settings.hpp"
#include "tools/table_commands.hpp"

namespace qlx::tools {

namespace {

// Every occurrence of `secret` in `text` masked: whatever a message holds, no password leaves.
std::string Masked(std::string text, const std::string& secret) {
  if (secret.empty()) return text;
  for (std::size_t at = text.find(secret); at != std::string::npos;
       at = text.find(secret, at + 4)) {
    text.replace(at, secret.size(), "****");
  }
  return text;
}

// The settings files the game reads, in its order: the ones that exist, then the one named.
std::vector<std::string> SettingsFiles(const std::optional<std::string>& named) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const std::filesystem::path& candidate :
       {desktop::AssetRootBesideProgram() / "settings.toml",
        desktop::DefaultDataDir() / "settings.toml"}) {
    if (std::filesystem::is_regular_file(candidate, ec)) files.push_back(candidate.string());
  }
  if (named) files.push_back(*named);
  return files;
}

}  // namespace

int PublishTable(const std::string& file, const std::optional<std::string>& settingsFile,
                 ftp::Client& client) {
  const std::optional<CheckedTable> table = ReadCheckedTable(file);
  if (!table) {
    std::cerr << file << ": the table was not published\n";
    return kFailed;
  }
  if (settingsFile && !std::filesystem::exists(*settingsFile)) {
    std::cerr << *settingsFile << ": error: the settings file does not exist\n";
    return kFailed;
  }
  ServerSettings server;
  const std::vector<std::string> files = SettingsFiles(settingsFile);
  for (const std::string& settings : files) {
    std::string error;
    if (!ApplyServerSettingsFile(server, settings, error)) {
      std::cerr << error << '\n';
      return kFailed;
    }
  }
  if (const char* password = std::getenv("QLX_FTP_PASSWORD"); password != nullptr) {
    if (ftp::HasControlCharacter(password)) {
      std::cerr << "qlx-table: error: QLX_FTP_PASSWORD holds a control character (a line break "
                   "would reach the server as a command of its own)\n";
      return kFailed;
    }
    server.password = password;
  }
  if (server.host.empty()) {
    std::cerr << "qlx-table: error: no table server is configured (table_server.host is empty";
    for (const std::string& settings : files)
      std::cerr << (&settings == &files.front() ? " in " : ", ") << settings;
    std::cerr << ")\n";
    return kFailed;
  }
  ftp::Request request;
  request.url = "ftp://" + server.host + "/" + NewGecisScript::FileName + ".txt";
  request.userName = server.user;
  request.password = server.password;
  request.command = "STOR";
  request.content = table->file.bytes;
  request.limits = server.limits;
  try {
    client.Send(request, {});
  } catch (const ftp::TransferError& e) {
    std::cerr << "qlx-table: error: " << Masked(e.what(), server.password) << '\n'
              << file << ": the table was not published\n";
    return kFailed;
  }
  const std::string done =
      file + ": " + std::to_string(table->count) + " records published to " + request.url + "\n";
  if (const std::string error = WriteStandardOutput(done); !error.empty()) {
    std::cerr << error << '\n';
    return kFailed;
  }
  return kOk;
}

}  // namespace qlx::tools
