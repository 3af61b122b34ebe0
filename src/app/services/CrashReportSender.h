#pragma once

#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace pennoxa {

// Sends the crash reports left by earlier runs to the deployment's endpoint, one after the other.
// Each report asks for consent anew just before it would leave: refused, it is deleted unsent.
// A report the endpoint took or rejected is deleted; one that could not be delivered stays for the
// next start. Without an endpoint nothing is sent and the newest reports stay for the user to read.
class CrashReportSender : public QObject {
    Q_OBJECT

public:
    static constexpr int maxKeptReports = 10;

    // endpoint: a Sentry DSN ("https://<key>@<host>/<project>"); empty means reports never leave.
    CrashReportSender(
        QString folder, const QString& endpoint, std::function<bool()> consent, QObject* parent = nullptr);
    ~CrashReportSender() override;

    // Where the DSN's envelopes go and the authentication header they carry; nothing for a DSN
    // that cannot be read.
    struct Target {
        QUrl url;
        QByteArray authorization;
    };
    static std::optional<Target> targetOf(const QString& endpoint);

    // Starts with the oldest report; finished() follows once every report was handled.
    void sendPending();

Q_SIGNALS:
    void finished();

private:
    void sendNext();
    void onReply(QNetworkReply* reply, const QString& path);
    QStringList pendingReports() const;

    QString folder_;
    QString endpoint_;
    std::optional<Target> target_;
    std::function<bool()> consent_;
    QNetworkAccessManager* network_;
    QStringList queue_;
};

} // namespace pennoxa
