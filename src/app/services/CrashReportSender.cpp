/*
 * Sends crash report files from a folder, one at a time, to an endpoint derived from a DSN.
 * sendPending builds a queue of files; sendNext posts one report and returns, and onReply settles
 * that file and calls sendNext again. That keeps at most one request in flight, and finished is
 * emitted once the queue is empty. Consent is asked for each report, and a declined or unreadable
 * report is deleted instead of sent.
 */
#include "services/CrashReportSender.h"

#include "platform/Log.h"
#include "services/CrashReport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

namespace pennoxa {

namespace {

const QString sendFailed = QStringLiteral("Error sending crash report: ");

QString isoNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

} // namespace

CrashReportSender::CrashReportSender(
    QString folder, const QString& endpoint, std::function<bool()> consent, QObject* parent)
    : QObject(parent)
    , folder_(std::move(folder))
    , endpoint_(endpoint)
    , target_(targetOf(endpoint))
    , consent_(std::move(consent))
    , network_(new QNetworkAccessManager(this))
{
    // An empty endpoint silently turns sending off; only a non-empty one that is invalid is
    // logged.
    if (!endpoint.isEmpty() && !target_) {
        logFailure(sendFailed, QStringLiteral("the configured endpoint is not a valid DSN"));
    }
}

CrashReportSender::~CrashReportSender() = default;

std::optional<CrashReportSender::Target> CrashReportSender::targetOf(const QString& endpoint)
{
    const QUrl dsn(endpoint, QUrl::StrictMode);
    const QString project = dsn.path().section(QLatin1Char('/'), -1);
    if (!dsn.isValid() || dsn.host().isEmpty() || dsn.userName().isEmpty() || project.isEmpty()
        || (dsn.scheme() != QLatin1String("https") && dsn.scheme() != QLatin1String("http"))) {
        return std::nullopt;
    }
    QUrl url;
    url.setScheme(dsn.scheme());
    url.setHost(dsn.host());
    url.setPort(dsn.port());
    const QString prefix = dsn.path().section(QLatin1Char('/'), 0, -2);
    url.setPath(prefix + QStringLiteral("/api/") + project + QStringLiteral("/envelope/"));
    const QByteArray authorization = "Sentry sentry_version=7, sentry_client=pennoxa/"
        + QCoreApplication::applicationVersion().toUtf8() + ", sentry_key=" + dsn.userName().toUtf8();
    return Target { url, authorization };
}

QStringList CrashReportSender::pendingReports() const
{
    QDir folder(folder_);
    // Names hold the crash time, so sorting by name sorts by age.
    QStringList names
        = folder.entryList({ QStringLiteral("crash-*.txt") }, QDir::Files | QDir::NoSymLinks, QDir::Name);
    // The oldest files are removed first until at most maxKeptReports remain.
    while (names.size() > maxKeptReports) {
        QFile::remove(folder.filePath(names.takeFirst()));
    }
    QStringList paths;
    for (const QString& name : names) {
        paths.append(folder.filePath(name));
    }
    return paths;
}

void CrashReportSender::sendPending()
{
    queue_ = pendingReports();
    if (!target_) {
        // Without a target the files stay on disk, and sendNext emits finished at once.
        queue_.clear();
    }
    sendNext();
}

void CrashReportSender::sendNext()
{
    while (!queue_.isEmpty()) {
        const QString path = queue_.takeFirst();
        // Asked for each report at the moment it would leave, so switching it off takes effect at once.
        if (!consent_ || !consent_()) {
            // A declined report is deleted, not kept for a later start.
            QFile::remove(path);
            continue;
        }
        QFile file(path);
        std::optional<CrashReport> report;
        if (file.open(QIODevice::ReadOnly)) {
            // At most maxFileSize bytes are read, the same cap parse applies.
            report = CrashReport::parse(file.read(CrashReport::maxFileSize));
        }
        if (!report) {
            logFailure(sendFailed, QStringLiteral("%1 is not a crash report; deleted").arg(path));
            QFile::remove(path);
            continue;
        }
        const QString eventId = QUuid::createUuid().toString(QUuid::Id128);
        QNetworkRequest request(target_->url);
        request.setHeader(
            QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-sentry-envelope"));
        request.setRawHeader("X-Sentry-Auth", target_->authorization);
        // A reply that times out has no HTTP status, so its report is kept.
        request.setTransferTimeout(30000);
        QNetworkReply* reply = network_->post(request, report->toEnvelope(eventId, isoNow()));
        connect(reply, &QNetworkReply::finished, this, [this, reply, path] { onReply(reply, path); });
        // One request at a time: onReply resumes the loop.
        return;
    }
    Q_EMIT finished();
}

void CrashReportSender::onReply(QNetworkReply* reply, const QString& path)
{
    reply->deleteLater();
    // Without an HTTP answer the attribute is empty, and toInt gives 0.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Taken, or refused for good: either way this report is done. Busy or unreachable: next start.
    const bool done = (status >= 200 && status < 300) || (status >= 400 && status < 500 && status != 429);
    if (done) {
        QFile::remove(path);
    } else {
        logFailure(sendFailed,
            status > 0 ? QStringLiteral("the endpoint answered %1").arg(status) : reply->errorString());
    }
    // The queue continues after either outcome, so one failed report does not stop the others.
    sendNext();
}

} // namespace pennoxa
