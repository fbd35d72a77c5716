// A member's proposal of a resource: inserted into the review table 投稿审核 as 审核中, then the member's account
// marked as having a pending submission and his notice set (their failure leaves the proposal filed). The member's
// 投稿量 is the reviewers' to change.
#pragma once

#include <string>
#include <string_view>

#include "app/Routines.h"
#include "db/Database.h"

namespace qingli {

enum class SubmissionOutcome {
  kTooSketchy,   // title shorter than 2 bytes and description shorter than 6: no statement ran
  kFailed,       // the proposal's insert failed: nothing was written
  kUnreachable,  // the server could not be reached: nothing was written
  // A text longer than its column holds (in characters; the description in bytes): no statement ran.
  kTitleTooLong,
  kDescriptionTooLong,
  kAddressTooLong,
  kSubmitted,
  kUnknown,  // the connection went before the commit was answered: the proposal may have been stored or not
};

struct Proposal {
  std::string title;  // GBK, as the rest
  std::string description;
  std::string address;
  std::string category;  // a category table's name, or empty when none was chosen
};

// On a sealed server qingli_submit files the proposal, the mark and the notice in one transaction, for the member
// logged in on the connection (`account` is not sent).
SubmissionOutcome SubmitResource(DbConnection& connection, ServerProfile profile, std::string_view account,
                                 const Proposal& proposal);

// The member's notice after a submission.
std::string PendingSubmissionNotice();

}  // namespace qingli
