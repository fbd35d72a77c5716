/*
 * A submission dialog with title, description and address edits and a category box. Pressing the
 * button runs Submit, which reads the edits as GBK into a Proposal and hands SubmitResource to
 * `work_` along with copies of the profile and account. That work holds the main connection only
 * while the call runs, then returns a closure that passes the outcome to Answer. Answer maps each
 * outcome to a message, and only a submitted proposal opens the personal center and closes the
 * dialog as accepted.
 */
#include "app/SubmissionForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/CategoryFetch.h"
#include "app/ResourceSubmission.h"
#include "common/Gbk.h"
#include "common/GbkQString.h"
#include "ui/platform/Messages.h"

namespace qingli {

SubmissionForm::SubmissionForm(AppState& state, MemberServices services, QWidget* parent)
    : QDialog(parent), state_(state), services_(std::move(services)) {
  forms::SetUpForm(*this, 380, 170);
  QLabel* titleLabel = forms::AddLabel(*this, "标签1", "标题：", 16, 16, 40, 24);
  title_ = forms::AddEdit(*this, *titleLabel, "编辑框1", 64, 16, 184, 24);
  QLabel* descriptionLabel = forms::AddLabel(*this, "标签2", "说明：", 16, 48, 40, 24);
  description_ = forms::AddEdit(*this, *descriptionLabel, "编辑框2", 64, 48, 184, 24);
  QLabel* addressLabel = forms::AddLabel(*this, "标签3", "地址：", 16, 80, 40, 24);
  address_ = forms::AddEdit(*this, *addressLabel, "编辑框3", 64, 80, 184, 24);
  category_ = new QComboBox(this);  // owned by the form
  category_->setObjectName(QStringLiteral("组合框1"));
  category_->setAccessibleName(QString::fromUtf8("分类"));
  category_->setGeometry(264, 16, 80, 20);
  for (std::string_view table : kCategoryTables) category_->addItem(QString::fromUtf8(table.data(), table.size()));
  // An index of -1 leaves the box blank, so Submit sends an empty category unless the member picks
  // one.
  category_->setCurrentIndex(-1);  // no category until the member picks one
  QPushButton* send = forms::AddButton(*this, "按钮1", "确定", 256, 80, 96, 24);
  forms::AddLabel(*this, "标签4", "警告：恶意投稿将永久封杀，软件接入柯澜分析系统，可记录IP地址", 8, 112, 360, 16);
  connect(send, &QPushButton::clicked, this, [this] { Submit(); });
}

void SubmissionForm::Submit() {
  Proposal proposal;
  for (const auto& [edit, text] : {std::pair{title_, &proposal.title}, std::pair{description_, &proposal.description},
                                   std::pair{address_, &proposal.address}}) {
    // When any edit yields nothing, Submit returns at once and nothing is sent, even if earlier
    // fields were already read.
    std::optional<std::string> gbk = forms::EditText(*edit, services_, std::string());
    if (!gbk) return;
    *text = std::move(*gbk);
  }
  // The item texts are the category tables' names, which GBK holds.
  if (category_->currentIndex() >= 0) proposal.category = QStringToGbk(category_->currentText()).value_or("");
  // The profile and account are copied when the button is pressed, so a change to `state_` while
  // the work runs does not alter this submission.
  work_.Start([this, profile = state_.profile, account = state_.currentAccount,
               proposal = std::move(proposal)]() -> FormWork::Finish {
    SubmissionOutcome outcome;
    {
      // The Hold lives only inside this block, so the main connection is released before the
      // finishing closure is built.
      const GuardedConnection::Hold connection = state_.mainConnection.Take();
      outcome = SubmitResource(*connection, profile, account, proposal);
    }
    // The outcome is captured by value, because the work's local variables are gone by the time
    // the closure runs.
    return [this, outcome] { Answer(outcome); };
  });
}

void SubmissionForm::Answer(SubmissionOutcome outcome) {
  // Every outcome except kSubmitted returns after its message, which leaves the dialog open with
  // its fields intact so the member can correct them and send again.
  switch (outcome) {
    case SubmissionOutcome::kTooSketchy:
      return services_.showMessage(Gbk("请认真填写要发布的资源"), std::string(), platform::MB_ICONINFORMATION);
    case SubmissionOutcome::kFailed:
      return services_.showMessage(Gbk("投稿失败，原因可能是：服务器地址错误，或网络问题"), std::string(),
                                   platform::MB_OK);
    case SubmissionOutcome::kUnreachable:
      return services_.showMessage(Gbk("投稿失败：无法连接服务器，投稿没有提交。请检查网络后重试"), std::string(),
                                   platform::MB_OK);
    case SubmissionOutcome::kTitleTooLong:
      return services_.showMessage(Gbk("标题太长了：最多255个字，请缩短后再投稿"), std::string(),
                                   platform::MB_ICONINFORMATION);
    case SubmissionOutcome::kDescriptionTooLong:
      return services_.showMessage(Gbk("说明太长了：最多65535字节（约32000个汉字），请缩短后再投稿"), std::string(),
                                   platform::MB_ICONINFORMATION);
    case SubmissionOutcome::kAddressTooLong:
      return services_.showMessage(Gbk("地址太长了：最多1024个字符，请缩短后再投稿"), std::string(),
                                   platform::MB_ICONINFORMATION);
    case SubmissionOutcome::kUnknown:
      return services_.showMessage(Gbk("投稿结果未知：与服务器的连接在确认前中断，投稿可能已提交也可能没有。请稍后在个"
                                       "人中心查看回执消息，再决定是否重新投稿"),
                                   std::string(), platform::MB_OK);
    case SubmissionOutcome::kSubmitted:
      break;
  }
  // The personal center opens before the success message, and only when the services supply that
  // callback.
  if (services_.showPersonalCenter) services_.showPersonalCenter();
  services_.showMessage(Gbk("投稿成功，进入官方审核\r\n审核时间为12小时内！"), std::string(),
                        platform::MB_ICONINFORMATION);
  // Closing with Accepted happens only after a submitted outcome.
  done(QDialog::Accepted);
}

}  // namespace qingli
