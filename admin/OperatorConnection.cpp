/*
 * Turns the command-line options into connection parameters, then connects and turns a failed
 * connect into a refusal the operator can act on. ResolveParams starts from the compiled-in
 * parameters and overrides them in order: an option, then an environment variable, then a fallback
 * such as the login name. When a socket is given it stops there, with no password; otherwise it
 * settles the host, port, CA file and password. ConnectOperator takes those parameters and, on
 * failure, picks one of three refusals from the connect error.
 */
#include "admin/OperatorConnection.h"

#include <pwd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "common/Text.h"

namespace qingli::admin {
namespace {

// The server's refusals of an account at connect: access denied, to the database, without a password (the socket's
// peer credentials did not match), or from this host.
constexpr unsigned kAccountRefusals[] = {1045, 1044, 1698, 1130};

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and a variable set to an empty text both give an empty text, which the
  // callers treat as not given.
  return value ? value : "";
}

std::string LoginName() {
  passwd entry{};
  passwd* found = nullptr;
  std::array<char, 4096> buffer{};
  // Looks up the effective user id; a failed lookup, or an entry too large for the 4096-byte
  // buffer, gives an empty name.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return "";
  return found->pw_name;
}

// The password typed on the terminal without echo; nothing when there is no terminal.
std::optional<std::string> AskPassword(const std::string& user) {
  // The terminal is opened directly, so the prompt and the typed password go around redirected
  // standard streams.
  FILE* terminal = std::fopen("/dev/tty", "r+");
  if (terminal == nullptr) return std::nullopt;
  const int fd = fileno(terminal);
  termios saved{};
  const bool quiet = tcgetattr(fd, &saved) == 0;
  if (quiet) {
    termios silent = saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH throws away input typed before the prompt, so early keystrokes do not become part
    // of the password. If the attributes cannot be read, the password is read with echo on.
    tcsetattr(fd, TCSAFLUSH, &silent);
  }
  std::fprintf(terminal, "password of %s: ", user.c_str());
  std::fflush(terminal);
  std::string password;
  // The newline ends the password and is not kept; at end of input, what was typed so far is
  // returned.
  for (int c = std::fgetc(terminal); c != EOF && c != '\n'; c = std::fgetc(terminal)) {
    password += static_cast<char>(c);
  }
  if (quiet) tcsetattr(fd, TCSAFLUSH, &saved);
  std::fprintf(terminal, "\n");
  std::fclose(terminal);
  return password;
}

std::string Where(const DbParams& params) {
  return params.socket.empty() ? JoinText(params.host, ":", NumberToText(params.port))
                               : JoinText("the socket ", params.socket);
}

}  // namespace

OperatorParams ResolveParams(const ConnectionOptions& options) {
  OperatorParams resolved;
  DbParams params = CompiledDbParams();
  const std::string socket = !options.socket.empty() ? options.socket : Environment("QINGLI_ADMIN_SOCKET");
  params.user = !options.user.empty() ? options.user : Environment("QINGLI_ADMIN_USER");
  if (params.user.empty()) params.user = LoginName();
  // The compiled-in password is never used; only a password file, QINGLI_ADMIN_PASSWORD or the
  // prompt below sets one.
  params.password.clear();
  if (!socket.empty()) {
    // The administrator: the server knows the system user by the socket's peer credentials.
    params.socket = socket;
    // With a socket, the host, port, CA and password options are not read.
    params.host = "localhost";
    params.port = 0;
    resolved.params = std::move(params);
    return resolved;
  }
  if (!options.host.empty()) params.host = options.host;
  if (!options.ca.empty()) params.tlsCa = options.ca;
  if (!options.port.empty()) {
    unsigned port = 0;
    const auto [end, error] = std::from_chars(options.port.data(), options.port.data() + options.port.size(), port);
    // The whole option must parse: "80a" leaves end short and is refused, and so are "0" and
    // "70000".
    if (error != std::errc() || end != options.port.data() + options.port.size() || port == 0 || port > 65535) {
      resolved.refusal =
          Refusal("bad_input", JoinText("--port is a port number from 1 to 65535, not '", options.port, "'"));
      return resolved;
    }
    params.port = port;
  }
  if (!options.passwordFile.empty()) {
    std::ifstream file(options.passwordFile);
    // Only the first line is used, without its line break; an empty first line still reads and
    // gives an empty password.
    if (!file || !std::getline(file, params.password)) {
      resolved.refusal = Refusal("bad_input", JoinText("cannot read the password from ", options.passwordFile));
      return resolved;
    }
  } else if (const char* password = std::getenv("QINGLI_ADMIN_PASSWORD")) {
    params.password = password;
  } else if (isatty(STDIN_FILENO)) {
    // Prompts only when standard input is a terminal; a script with none of the three sources
    // connects with an empty password.
    params.password = AskPassword(params.user).value_or("");
  }
  resolved.params = std::move(params);
  return resolved;
}

OperatorConnection ConnectOperator(const DbParams& params) {
  OperatorConnection made;
  made.connection = DbConnect(params);
  if (made.connection) return made;
  const unsigned error = DbConnectErrorNumber(made.connection);
  // Tested before the error number, so a TLS failure is reported as insecure whatever number the
  // connect gave.
  if (DbInsecure(made.connection)) {
    made.refusal = Refusal(
        "insecure",
        JoinText("no secure connection to ", Where(params),
                 ": the server offers no TLS, or its certificate does not verify against ",
                 params.tlsCa.empty() ? "the system's trust store" : params.tlsCa, " or does not name ", params.host),
        kUnreachable);
  } else if (std::find(std::begin(kAccountRefusals), std::end(kAccountRefusals), error) != std::end(kAccountRefusals)) {
    // The message depends on the route: over the socket the server identifies the system user
    // itself, so the refusal means that user is not its administrator.
    made.refusal = Refusal(
        "account_refused",
        JoinText("the server at ", Where(params), " refused the account '", params.user,
                 params.socket.empty() ? "': a wrong password, or no such operator (scripts/db-server operator NAME "
                                         "makes one)"
                                       : "': it is not the server's administrator"));
  } else {
    made.refusal = Refusal("unreachable",
                           JoinText("cannot reach the server at ", Where(params), " (error ", NumberToText(error), ")"),
                           kUnreachable);
  }
  return made;
}

}  // namespace qingli::admin
