#include "app/StartupSequence.h"

#include "app/AddressOpener.h"
#include "common/Gbk.h"
#include "common/Text.h"

namespace qingli {
namespace {

constexpr int kErrorIcon = 16;

}  // namespace

int ExitCodeOf(StartupOutcome outcome) { return outcome == StartupOutcome::kServerUnreachable ? 2 : 0; }

std::string UpdatePromptText(const std::string& updateNotes) {
  return JoinText(Gbk("当前不是最新版本\r\n\r\n\r\n新版本更新内容："), updateNotes);
}

StartupOutcome RunStartupSequence(AppState& state, const StartupEnvironment& environment) {
  state.mainConnection.Reset(DbConnect(environment.database));
  state.programVersion = kProgramVersion;
  ReportUsage(environment.siteId, state.statisticsConnection, environment.usage);

  bool connected = false;
  bool insecure = false;
  {
    const GuardedConnection::Hold connection = state.mainConnection.Take();
    insecure = DbInsecure(*connection);
    state.profile = DetectProfile(*connection);
    const DbResult settings = DbSelect(*connection, Gbk("select * from 青砾盒子设置 where 语句='0'"));
    // A select that ran answers a result, with or without the row.
    connected = static_cast<bool>(settings);
    DbReadField(settings, Gbk("公告"), state.announcement);
    DbReadField(settings, Gbk("更新内容"), state.updateNotes);
    DbReadField(settings, Gbk("下载地址"), state.downloadAddress);
    DbReadField(settings, Gbk("版本"), state.publishedVersion);
  }

  // Without the database there is nothing to compare with: no update to offer, and no client to use. A missing
  // settings row is another matter: its empty version differs from ours, and the update prompt shows.
  if (!connected) {
    if (environment.showMessage) {
      // A server that offers no TLS, or whose certificate does not verify, may not be the community's: the member is
      // told so, rather than to look at the network.
      environment.showMessage(insecure ? Gbk("无法建立安全连接：服务器不支持加密连接，或它的证书未通过验证。"
                                             "请确认网络环境安全后重新打开青砾资源社区。")
                                       : Gbk("无法连接服务器，请检查网络后重新打开青砾资源社区。"),
                              Gbk("提示"), kErrorIcon);
    }
    return StartupOutcome::kServerUnreachable;
  }
  if (state.programVersion == state.publishedVersion) return StartupOutcome::kUpToDate;

  if (environment.showMessage) {
    environment.showMessage(UpdatePromptText(state.updateNotes), Gbk("版本更新"), kErrorIcon);
  }
  // The settings row is the database's to say, and anyone holding the compiled-in account can write it: only a web
  // address reaches the browser, never a file, a launcher or another scheme. The empty address of a missing row is
  // handed on as before (the desktop opens nothing for it).
  if (!state.downloadAddress.empty() && !IsWebAddress(state.downloadAddress)) {
    if (environment.showMessage) {
      environment.showMessage(Gbk("新版本的下载地址不是网页地址，无法打开"), Gbk("版本更新"), kErrorIcon);
    }
  } else if (environment.openAddress) {
    environment.openAddress(state.downloadAddress);
  }
  return StartupOutcome::kUpdateRequired;
}

}  // namespace qingli
