// Runs the real qingli-admin program and reads what it printed and its exit
// status; and a fixture with scratch members (MemberFixture) whose submissions, published rows and audit lines go
// again after each test.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/MemberFixture.h"

extern char** environ;

namespace qingli::testing {

struct AdminRun {
  int exit = -1;
  std::string out;  // UTF-8, as the terminal gets it
  std::string err;

  QJsonObject Json() const { return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object(); }
  std::string Outcome() const { return Json().value("outcome").toString().toStdString(); }
};

inline std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The program: QINGLI_ADMIN_PROGRAM, else beside the test binary's folder in the build (admin/qingli-admin).
inline std::string AdminProgram() {
  if (const char* program = std::getenv("QINGLI_ADMIN_PROGRAM")) return program;
  std::array<char, 4096> self{};
  const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
  std::string path(self.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
  return path.substr(0, path.rfind("/tests/")) + "/admin/qingli-admin";
}

// qingli-admin with `arguments` (UTF-8, or any bytes), its environment the test's and `environment` ("NAME=value").
inline AdminRun RunAdmin(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
  AdminRun run;
  const std::string programPath = AdminProgram();
  const char* program = programPath.c_str();
  const std::string base = JoinText(::testing::TempDir(), "qingli-admin-", NumberToText(getpid()));
  const std::string outPath = base + ".out", errPath = base + ".err";
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> keep(environment);
  for (char** entry = environ; *entry != nullptr; ++entry) keep.emplace_back(*entry);
  std::vector<char*> envp;
  for (std::string& entry : keep) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0) << "cannot start " << program;
  if (spawned != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadWhole(outPath);
  run.err = ReadWhole(errPath);
  return run;
}

// The program as the server's administrator, through the sealed server's socket.
inline AdminRun RunAsAdministrator(std::vector<std::string> arguments) {
  arguments.insert(arguments.end(), {"--socket", AdminDbParams().socket});
  return RunAdmin(arguments);
}

// What a test's run printed, for its failure message.
inline std::string Printed(const AdminRun& run) {
  return JoinText("exit ", NumberToText(run.exit), "\nout: ", run.out, "\nerr: ", run.err);
}

class AdminFixture : public MemberFixture {
 protected:
  void SetUp() override {
    MemberFixture::SetUp();
    ASSERT_EQ(profile, ServerProfile::kSealed) << "the console needs the sealed server (scripts/db-server start)";
  }
  void TearDown() override {
    for (const char* table : {"编程源码", "软件辅助", "活动线报"}) {
      DbExecute(admin, JoinText("delete from ", Gbk(table), " where ID like 't34\\_%'"));
    }
    DbExecute(admin, Gbk("delete from 青砾操作审计 where 对象 like 't34\\_%'"));
    DbExecute(admin, Gbk("delete from 青砾请求 where 账号 like 't34\\_%'"));
    MemberFixture::TearDown();
  }

  // A submission of `account` as the admin files it, its number.
  std::string File(const std::string& account, const std::string& title, const std::string& category) {
    DbExecute(admin,
              JoinText("insert into ", Gbk("投稿审核"), " (ID, ", Gbk("标题, 说明, 地址, 分类"), ") values (",
                       DbQuote(admin, account), ",", DbQuote(admin, title), ",", DbQuote(admin, Gbk("说明足够长")),
                       ", 'https://t34.example/r',", DbQuote(admin, category), ")"));
    return QueryOne(admin, "select last_insert_id()");
  }
  std::string SubmissionState(const std::string& id) {
    return QueryOne(admin, JoinText("select ", Gbk("审核状态 from 投稿审核 where 编号="), DbQuote(admin, id)));
  }
};

}  // namespace qingli::testing
