// The client's connections are TLS with the server's certificate verified, through a relay that stands in the
// network path: what crosses it holds neither the database account nor a member's name or password, and a path
// that strips the server's offer of TLS, or a server whose certificate the community's CA did not sign for this
// host, is refused, and the member told why.
#include <gtest/gtest.h>
#include <mysql.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/Membership.h"
#include "app/Routines.h"
#include "app/StartupSequence.h"
#include "common/Gbk.h"
#include "common/Text.h"
#include "tests/support/WireRelay.h"

namespace qingli {
namespace {

using testing::WireRelay;

constexpr const char* kMember = "xiaoming";
constexpr const char* kMemberPassword = "xm202601";

DbParams Through(const WireRelay& relay) {
  DbParams params = CompiledDbParams();
  params.host = "127.0.0.1";
  params.port = static_cast<unsigned>(relay.Port());
  return params;
}

bool Holds(const std::string& recording, std::string_view text) { return recording.find(text) != std::string::npos; }

// Runs `command` in a shell; whether it succeeded.
bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// A scratch folder for certificates, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() : path_(std::filesystem::temp_directory_path() / ("qingli-tls-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  std::string File(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

TEST(SecureConnectionTest, TheBytesOnTheWireHoldNoAccountNamesNorPasswords) {
  WireRelay relay({.serverPort = CompiledDbParams().port});
  DbConnection client = DbConnect(Through(relay));
  ASSERT_TRUE(client);
  const ServerProfile profile = DetectProfile(client);
  ASSERT_EQ(CheckLogin(client, profile, kMember, kMemberPassword), LoginOutcome::kLoggedIn);
  client = {};

  const std::string recording = relay.Recording();
  ASSERT_TRUE(Holds(recording, "MariaDB")) << "the server's greeting, in clear before TLS starts, was recorded";
  const DbParams compiled = CompiledDbParams();
  for (const std::string& secret :
       {compiled.user, compiled.password, std::string(kMember), std::string(kMemberPassword)}) {
    EXPECT_FALSE(Holds(recording, secret)) << secret << " crossed the wire readable";
  }
}

TEST(SecureConnectionTest, ALoginWithoutTlsWouldShowTheAccountToTheRecording) {
  // The recording's search finds what crosses in clear: a handshake made without TLS names the account, and the
  // server then refuses it.
  WireRelay relay({.serverPort = CompiledDbParams().port, .tls = WireRelay::Tls::kStrip});
  const DbParams params = Through(relay);
  MYSQL* plain = mysql_init(nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(mysql_real_connect(plain, params.host.c_str(), params.user.c_str(), params.password.c_str(),
                               params.database.c_str(), params.port, nullptr, 0),
            nullptr)
      << "the server refuses the account over TCP without TLS";
  mysql_close(plain);
  EXPECT_TRUE(Holds(relay.Recording(), params.user));
}

struct Impostor {
  const char* name;
  WireRelay::Tls tls;
  // Makes the certificate and key the relay shows in `folder`; empty when the relay shows none.
  std::string (*make)(const ScratchFolder& folder);
};

// A certificate for 127.0.0.1 that a CA of someone else's signed (its own: self-signed).
std::string OtherAuthority(const ScratchFolder& folder) {
  return JoinText(
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1",
      " -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout ", folder.File("key.pem"), " -out ",
      folder.File("cert.pem"), " 2>/dev/null");
}

// A certificate the community's own CA signed, for another host.
std::string OtherHost(const ScratchFolder& folder) {
  const std::filesystem::path ca = CompiledDbParams().tlsCa;
  return JoinText("openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=db.example.org",
                  " -keyout ", folder.File("key.pem"), " -out ", folder.File("cert.csr"), " 2>/dev/null && ",
                  "openssl x509 -req -in ", folder.File("cert.csr"), " -CA ", ca.string(), " -CAkey ",
                  (ca.parent_path() / "ca-key.pem").string(), " -set_serial 7 -days 1 -extfile <(echo ",
                  "subjectAltName=DNS:db.example.org) -out ", folder.File("cert.pem"), " 2>/dev/null");
}

std::string NoCertificate(const ScratchFolder&) { return ""; }

const Impostor kImpostors[] = {
    {"a path that strips the server's offer of TLS", WireRelay::Tls::kStrip, NoCertificate},
    {"a certificate another authority signed", WireRelay::Tls::kTerminate, OtherAuthority},
    {"the community's certificate for another host", WireRelay::Tls::kTerminate, OtherHost},
};

TEST(SecureConnectionTest, AServerThatCannotProveItselfIsRefusedAndTheMemberToldWhy) {
  for (const Impostor& impostor : kImpostors) {
    SCOPED_TRACE(impostor.name);
    const ScratchFolder folder;
    const std::string make = impostor.make(folder);
    if (!make.empty()) {
      ASSERT_TRUE(Shell(JoinText("bash -c '", make, "'")));
    }
    WireRelay relay({.serverPort = CompiledDbParams().port,
                     .tls = impostor.tls,
                     .certificate = folder.File("cert.pem"),
                     .key = folder.File("key.pem")});

    const DbConnection refused = DbConnect(Through(relay));
    EXPECT_FALSE(refused);
    EXPECT_TRUE(DbInsecure(refused));

    AppState state;
    StartupEnvironment environment;
    environment.database = Through(relay);
    environment.usage.database = Through(relay);
    environment.usage.ipEchoUrl = "http://127.0.0.1:1/ic.asp";
    std::vector<std::string> shown;
    environment.showMessage = [&](const std::string& text, const std::string&, int) { shown.push_back(text); };
    environment.openAddress = [](const std::string&) { FAIL() << "an address was opened"; };
    EXPECT_EQ(RunStartupSequence(state, environment), StartupOutcome::kServerUnreachable);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown.front().find(Gbk("无法建立安全连接")), std::string::npos) << GbkToUtf8(shown.front());
  }
}

TEST(SecureConnectionTest, AServerThatCannotBeReachedIsStillToldAsSuch) {
  // Nothing listens on port 1: the usual message, not the one about a secure connection.
  AppState state;
  StartupEnvironment environment;
  environment.database = CompiledDbParams();
  environment.database.port = 1;
  environment.usage.database = environment.database;
  environment.usage.ipEchoUrl = "http://127.0.0.1:1/ic.asp";
  std::vector<std::string> shown;
  environment.showMessage = [&](const std::string& text, const std::string&, int) { shown.push_back(text); };
  EXPECT_EQ(RunStartupSequence(state, environment), StartupOutcome::kServerUnreachable);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown.front(), Gbk("无法连接服务器，请检查网络后重新打开青砾资源社区。"));
}

TEST(SecureConnectionTest, TheStatementCutterSeesStatementsInsideTls) {
  // The relay that ends the client's TLS with the server's own certificate is accepted, and the session is TLS
  // all the way to the server.
  const testing::TlsFiles files = testing::ServerTlsFiles(CompiledDbParams().port);
  ASSERT_FALSE(files.certificate.empty());
  int seen = 0;
  WireRelay relay({.serverPort = CompiledDbParams().port,
                   .tls = WireRelay::Tls::kTerminate,
                   .certificate = files.certificate,
                   .key = files.key,
                   .onClientPacket = [&](std::string_view payload) {
                     if (payload.find("select 6*7") != std::string_view::npos) ++seen;
                     return WireRelay::Verdict::kPass;
                   }});
  DbConnection client = DbConnect(Through(relay));
  ASSERT_TRUE(client);
  std::string answer;
  EXPECT_TRUE(DbReadField(DbSelect(client, "select 6*7"), 0, answer));
  EXPECT_EQ(answer, "42");
  std::string cipher;
  DbReadField(DbSelect(client,
                       "select variable_value from information_schema.session_status "
                       "where variable_name='Ssl_version'"),
              0, cipher);
  EXPECT_FALSE(cipher.empty()) << "the relay's own connection to the server is TLS";
  client = {};
  EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace qingli
