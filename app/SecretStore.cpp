/*
 * Each call builds a QtKeychain job for the service name and the account (GBK turned into a
 * QString), hooks a callback to its finished signal and starts it. Read and Write differ only in
 * the signal's context object: Read's answer is tied to the caller's receiver, Write's to the job
 * alone.
 */
#include "app/SecretStore.h"

#include <qt6keychain/keychain.h>

#include <utility>

#include "common/GbkQString.h"

namespace qingli {
namespace {

// A job deletes itself once it has answered; QtKeychain's own fallback to a plain-text file stays off.
template <typename Job>
Job* NewJob(const QString& service, const std::string& account) {
  auto* job = new Job(service);
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  job->setKey(GbkToQString(account));
  return job;
}

}  // namespace

SecretStore::SecretStore(QString service) : service_(std::move(service)) {}

void SecretStore::Read(const std::string& account, const QObject& receiver,
                       std::function<void(std::optional<std::string>)> answer) const {
  auto* job = NewJob<QKeychain::ReadPasswordJob>(service_, account);
  // With `receiver` as the context object, Qt drops the connection when the receiver is destroyed,
  // so the answer is never called for a dead caller.
  QObject::connect(job, &QKeychain::Job::finished, &receiver, [answer = std::move(answer)](QKeychain::Job* done) {
    const auto* read = static_cast<QKeychain::ReadPasswordJob*>(done);
    // Any keychain error reads as no password, and so does stored text that QStringToGbk cannot
    // turn into GBK (it yields nothing).
    answer(read->error() == QKeychain::NoError ? QStringToGbk(read->textData()) : std::nullopt);
  });
  job->start();
}

void SecretStore::Write(const std::string& account, const std::string& password,
                        std::function<void(bool)> answer) const {
  auto* job = NewJob<QKeychain::WritePasswordJob>(service_, account);
  job->setTextData(GbkToQString(password));
  // The job itself is the context, so the answer runs for as long as the job lives, whatever
  // became of the caller.
  QObject::connect(job, &QKeychain::Job::finished, job,
                   [answer = std::move(answer)](QKeychain::Job* done) { answer(done->error() == QKeychain::NoError); });
  job->start();
}

}  // namespace qingli
