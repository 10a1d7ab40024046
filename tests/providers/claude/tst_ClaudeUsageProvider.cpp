#include "ClaudeUsageProvider.h"
#include "FakeKeychain.h"
#include "LocalHttpsServer.h"
#include "MemoryPauseStore.h"
#include "VantorError.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonParseError>
#include <QLocale>
#include <QNetworkReply>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

const QString token = QStringLiteral("sk-ant-oat01-test-token-7f3a");

bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) >= 0;
}

QString credentialsFile() {
    return QDir::homePath() + QStringLiteral("/.claude/.credentials.json");
}

bool writeToken(const QString& value) {
    return writeFile(credentialsFile(),
                     R"({"claudeAiOauth":{"accessToken":")" + value.toUtf8() + R"("}})");
}

QByteArray recordedBody() {
    QFile file(QStringLiteral(CLAUDE_TEST_DATA "/usage-response.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Outcome {
    std::optional<ProviderUsageSnapshot> snapshot;
    std::optional<VantorError> error;

    // "ok:<windows>", "ProviderError/<case>" or "<domain>/<code>".
    QString summary() const {
        if (snapshot) {
            return QStringLiteral("ok:%1").arg(snapshot->windows.size());
        }
        if (const auto providerError = error->providerError()) {
            return QStringLiteral("ProviderError/") + rawValue(*providerError);
        }
        return error->domain() + QLatin1Char('/') + QString::number(error->code());
    }

    bool revealsToken() const {
        return error && (QString::fromUtf8(error->what()).contains(token) ||
                         error->description().contains(token) || error->context().contains(token));
    }
};

// QCoro::waitFor does not pass exceptions on (the loop would wait for ever): catch them inside.
QCoro::Task<Outcome> outcomeOf(ClaudeUsageProvider& provider) {
    // g++ 12 destroys a co_await result twice inside a braced initialiser: keep it named.
    Outcome outcome;
    try {
        ProviderUsageSnapshot snapshot = co_await provider.fetchUsage();
        outcome.snapshot = std::move(snapshot);
    } catch (const VantorError& error) {
        outcome.error = error;
    } catch (...) {
        outcome.error = VantorError(QStringLiteral("unexpected"), 0, {});
    }
    co_return outcome;
}

Outcome fetch(ClaudeUsageProvider& provider) {
    return QCoro::waitFor(outcomeOf(provider));
}

// waitFor needs a default-constructible result.
QCoro::Task<ProviderAvailability::Kind> availabilityKind(ClaudeUsageProvider& provider) {
    const ProviderAvailability availability = co_await provider.availability();
    co_return availability.kind();
}

QString networkError(QNetworkReply::NetworkError code) {
    return QStringLiteral("QNetworkReply/%1").arg(static_cast<int>(code));
}

}  // namespace

class ClaudeUsageProviderTest : public QObject {
    Q_OBJECT

    TestCertificate certificate_;
    // Every test starts with a stored token and a listening server that answers nothing yet.
    std::unique_ptr<LocalHttpsServer> server_;

    std::unique_ptr<ClaudeUsageProvider> provider(ClaudePauseStore* pauses = nullptr,
                                                  std::chrono::milliseconds timeout = 10s) {
        return std::make_unique<ClaudeUsageProvider>(nullptr, pauses, server_->url(),
                                                     certificate_.clientConfiguration(), timeout);
    }
    QString fetchWith(LocalHttpsServer::Script script) {
        server_->setScript(std::move(script));
        return fetch(*provider()).summary();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(QSslSocket::supportsSsl());
        certificate_ = TestCertificate::make();
        QVERIFY(!certificate_.certificate.isNull() && !certificate_.key.isNull());
        // Desktop entries only from the test's own folders.
        qputenv("XDG_DATA_DIRS", qgetenv("XDG_DATA_HOME") + "/none");
    }

    void init() {
        QDir(QDir::homePath() + QStringLiteral("/.claude")).removeRecursively();
        QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications"))
            .removeRecursively();
        QVERIFY(writeToken(token));
        server_ = std::make_unique<LocalHttpsServer>(certificate_);
        QVERIFY(server_->listen());
    }

    void availability_data() {
        QTest::addColumn<QString>("storedToken");  // null: no credentials file
        QTest::addColumn<bool>("desktopApp");
        QTest::addColumn<ProviderAvailability::Kind>("availability");
        QTest::newRow("token and desktop app")
            << token << true << ProviderAvailability::Kind::available;
        QTest::newRow("no token, desktop app")
            << QString() << true << ProviderAvailability::Kind::requiresProPlan;
        QTest::newRow("no token") << QString() << false
                                  << ProviderAvailability::Kind::notAuthenticated;
        QTest::newRow("token emptied by a failed refresh")
            << QStringLiteral("") << false << ProviderAvailability::Kind::notAuthenticated;
    }

    void availability() {
        QFETCH(QString, storedToken);
        QFETCH(bool, desktopApp);
        QFETCH(ProviderAvailability::Kind, availability);
        QFile::remove(credentialsFile());
        if (!storedToken.isNull()) {
            QVERIFY(writeToken(storedToken));
        }
        if (desktopApp) {
            QVERIFY(writeFile(qEnvironmentVariable("XDG_DATA_HOME") +
                                  QStringLiteral("/applications/claude-desktop.desktop"),
                              "[Desktop Entry]\n"));
        }
        const auto claude = provider();
        QCOMPARE(QCoro::waitFor(availabilityKind(*claude)), availability);
        // Availability never sends anything, and without a token neither does a fetch.
        if (availability != ProviderAvailability::Kind::available) {
            QCOMPARE(fetch(*claude).summary(), QStringLiteral("ProviderError/notAuthenticated"));
        }
        QCOMPARE(server_->connections(), 0);
    }

    void requestCarriesTheToken() {
        server_->setScript(
            [](const RecordedRequest&) { return LocalHttpsServer::response(200, recordedBody()); });
        QCOMPARE(fetch(*provider()).summary(), QStringLiteral("ok:2"));
        QCOMPARE(server_->requests().size(), 1);
        const RecordedRequest& request = server_->requests().first();
        QCOMPARE(request.method + ' ' + request.target, QByteArray("GET /api/oauth/usage"));
        QCOMPARE(request.header("Authorization"), "Bearer " + token.toUtf8());
        // Without it the endpoint refuses OAuth tokens.
        QCOMPARE(request.header("anthropic-beta"), QByteArray("oauth-2025-04-20"));
        // A keychain item wins over the file.
        FakeKeychain keychain(QByteArray("eyKeychainToken"));
        ClaudeUsageProvider claude(&keychain, nullptr, server_->url(),
                                   certificate_.clientConfiguration());
        QCOMPARE(fetch(claude).summary(), QStringLiteral("ok:2"));
        QCOMPARE(server_->requests().value(1).header("Authorization"),
                 QByteArray("Bearer eyKeychainToken"));
    }

    void statuses_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        const QString unavailable = QStringLiteral("ProviderError/temporarilyUnavailable");
        const QString signedOut = QStringLiteral("ProviderError/notAuthenticated");
        QTest::newRow("200 empty object") << 200 << QByteArray("{}") << "ok:0";
        QTest::newRow("200 array") << 200 << QByteArray("[]") << "ProviderError/malformedResponse";
        QTest::newRow("200 not JSON")
            << 200 << QByteArray("<html>ok</html>")
            << QStringLiteral("QJsonParseError/%1").arg(QJsonParseError::IllegalValue);
        QTest::newRow("204") << 204 << QByteArray() << unavailable;
        QTest::newRow("302 without location") << 302 << QByteArray() << unavailable;
        QTest::newRow("401 expired token")
            << 401 << QByteArray(R"({"error":{"type":"authentication_error"}})") << signedOut;
        QTest::newRow("403 missing scope") << 403 << QByteArray() << signedOut;
        QTest::newRow("500") << 500 << QByteArray() << unavailable;
    }

    void statuses() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        server_->setScript(
            [&](const RecordedRequest&) { return LocalHttpsServer::response(status, body); });
        const Outcome result = fetch(*provider());
        QCOMPARE(result.summary(), outcome);
        QVERIFY(!result.revealsToken());
        QCOMPARE(server_->requests().size(), 1);
    }

    void sameOriginRedirectIsFollowed() {
        QCOMPARE(
            fetchWith([](const RecordedRequest& request) {
                if (request.target == "/api/oauth/usage") {
                    return LocalHttpsServer::response(307, {}, {{"Location", "/api/oauth/usage2"}});
                }
                return LocalHttpsServer::response(200, R"({"five_hour":{"utilization":3}})");
            }),
            QStringLiteral("ok:1"));
        QCOMPARE(server_->requests().size(), 2);
        QCOMPARE(server_->requests().at(1).header("Authorization"), "Bearer " + token.toUtf8());
    }

    void tokenNeverLeavesTheOrigin_data() {
        QTest::addColumn<QString>("target");  // %1: the other server's port, %2: this one's
        QTest::newRow("another port") << "https://127.0.0.1:%1/api/oauth/usage";
        QTest::newRow("plain HTTP") << "http://127.0.0.1:%2/api/oauth/usage";
        QTest::newRow("another host name") << "https://localhost:%1/api/oauth/usage";
    }

    void tokenNeverLeavesTheOrigin() {
        QFETCH(QString, target);
        LocalHttpsServer other(certificate_);
        QVERIFY(other.listen());
        const QByteArray location =
            QString(target)
                .replace(QLatin1String("%1"), QString::number(other.url().port()))
                .replace(QLatin1String("%2"), QString::number(server_->url().port()))
                .toUtf8();
        QCOMPARE(fetchWith([&](const RecordedRequest&) {
                     return LocalHttpsServer::response(302, {}, {{"Location", location}});
                 }),
                 QStringLiteral("ProviderError/temporarilyUnavailable"));
        QCOMPARE(server_->requests().size(), 1);
        QCOMPARE(server_->connections(), 1);
        QCOMPARE(other.connections(), 0);
    }

    void redirectLoopEnds() {
        QCOMPARE(fetchWith([](const RecordedRequest&) {
                     return LocalHttpsServer::response(302, {}, {{"Location", "/api/oauth/usage"}});
                 }),
                 QStringLiteral("ProviderError/temporarilyUnavailable"));
        // Five redirects are followed; Qt may resend a request once over a fresh connection.
        QVERIFY2(server_->requests().size() <= 12,
                 qPrintable(QString::number(server_->requests().size())));
    }

    // Silence times out; so does a trickle, though every byte restarts the transfer timeout.
    void slowServersTimeOut_data() {
        QTest::addColumn<bool>("trickle");
        QTest::addColumn<int>("leastMs");
        QTest::newRow("never answers") << false << 350;
        QTest::newRow("trickles") << true << 850;
    }
    void slowServersTimeOut() {
        QFETCH(bool, trickle);
        QFETCH(int, leastMs);
        if (trickle) {
            server_->setTrickle(50ms);
        }
        server_->setScript([&](const RecordedRequest&) {
            return trickle ? LocalHttpsServer::response(200, "{}" + QByteArray(200, ' '))
                           : QByteArray();
        });
        const auto claude = provider(nullptr, trickle ? 300ms : 400ms);
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = fetch(*claude);
        QCOMPARE(outcome.summary(), networkError(QNetworkReply::TimeoutError));
        QVERIFY(!outcome.revealsToken());
        QVERIFY2(clock.elapsed() >= leastMs && clock.elapsed() < 5000,
                 qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(server_->requests().size(), 1);
    }

    void bodySize_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("announced");  // with a Content-Length header
        QTest::addColumn<QString>("outcome");
        const qsizetype limit = ClaudeUsageProvider::maxBodySize;
        QTest::newRow("at the limit") << limit << true << "ok:1";
        QTest::newRow("one byte over") << limit + 1 << true << "ProviderError/malformedResponse";
        QTest::newRow("far over, unannounced")
            << 8 * limit << false << "ProviderError/malformedResponse";
    }

    void bodySize() {
        QFETCH(qsizetype, size);
        QFETCH(bool, announced);
        QFETCH(QString, outcome);
        QByteArray body = R"({"five_hour":{"utilization":3}})";
        body.append(size - body.size(), ' ');
        QCOMPARE(fetchWith([&](const RecordedRequest&) {
                     return announced ? LocalHttpsServer::response(200, body)
                                      : "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body;
                 }),
                 outcome);
    }

    // A body that breaks off is a transport failure, not an unusable body.
    void truncatedBody() {
        QVERIFY(fetchWith([](const RecordedRequest&) {
                    return LocalHttpsServer::response(200, R"({"five_hour":)",
                                                      {{"Content-Length", "1000"}});
                }).startsWith(QStringLiteral("QNetworkReply/")));
    }

    void transportFailures_data() {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("connection refused")
            << true << networkError(QNetworkReply::ConnectionRefusedError);
        QTest::newRow("certificate not trusted")
            << false << networkError(QNetworkReply::SslHandshakeFailedError);
    }

    void transportFailures() {
        QFETCH(bool, trusted);
        QFETCH(QString, outcome);
        QUrl url = server_->url();
        if (trusted) {
            server_.reset();  // nobody listens there any more
        }
        ClaudeUsageProvider claude(nullptr, nullptr, url,
                                   trusted ? certificate_.clientConfiguration()
                                           : QSslConfiguration::defaultConfiguration());
        const Outcome result = fetch(claude);
        QCOMPARE(result.summary(), outcome);
        QVERIFY(!result.revealsToken());
        QVERIFY(!server_ || server_->requests().isEmpty());
    }

    void pauseLength_data() {
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<double>("seconds");
        const QDateTime in30Minutes = QDateTime::currentDateTimeUtc().addSecs(1800);
        QTest::newRow("longer than the least") << QByteArray(" 1200 ") << 1200.0;
        QTest::newRow("capped at an hour") << QByteArray("999999999999") << 3600.0;
        QTest::newRow("negative") << QByteArray("-60") << 300.0;
        QTest::newRow("garbage") << QByteArray("soon") << 300.0;
        QTest::newRow("HTTP date")
            << QLocale::c()
                   .toString(in30Minutes, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
                   .toLatin1()
            << 1800.0;
        QTest::newRow("HTTP date in the past")
            << QByteArray("Wed, 21 Oct 2015 07:28:00 GMT") << 300.0;
    }

    void pauseLength() {
        QFETCH(QByteArray, retryAfter);
        QFETCH(double, seconds);
        const double pause = ClaudeUsageProvider::pauseSeconds(retryAfter, Instant::now());
        QVERIFY2(std::abs(pause - seconds) < 2.0, qPrintable(QString::number(pause)));
    }

    // After a 429 nothing is sent until the pause is over, also from a new provider object
    // over the same store, as after a restart.
    void rateLimitPausesRequests() {
        server_->setScript([](const RecordedRequest&) {
            return LocalHttpsServer::response(429, R"({"error":{}})", {{"retry-after", "1200"}});
        });
        MemoryPauseStore pauses;
        const Instant start = Instant::now();
        const QString unavailable = QStringLiteral("ProviderError/temporarilyUnavailable");
        QCOMPARE(fetch(*provider(&pauses)).summary(), unavailable);
        QVERIFY(pauses.pausedUntil());
        QVERIFY(std::abs(pauses.pausedUntil()->secondsSince(start) - 1200.0) < 5.0);
        QCOMPARE(fetch(*provider(&pauses)).summary(), unavailable);
        QCOMPARE(server_->requests().size(), 1);

        // Over: the endpoint is asked again.
        server_->setScript(
            [](const RecordedRequest&) { return LocalHttpsServer::response(200, "{}"); });
        pauses.setPausedUntil(Instant::now().addingSeconds(-1));
        QCOMPARE(fetch(*provider(&pauses)).summary(), QStringLiteral("ok:0"));
        // A stored pause longer than any 429 allows comes from a changed clock: ignored.
        pauses.setPausedUntil(Instant::now().addingSeconds(3 * 3600));
        QCOMPARE(fetch(*provider(&pauses)).summary(), QStringLiteral("ok:0"));
        QCOMPARE(server_->requests().size(), 3);
    }

    void rateLimitWithoutStoreHoldsForTheObject() {
        server_->setScript(
            [](const RecordedRequest&) { return LocalHttpsServer::response(429, "{}"); });
        const auto claude = provider();
        QVERIFY(!claude->pausedUntil(Instant::now()));
        fetch(*claude);
        const auto until = claude->pausedUntil(Instant::now());
        QVERIFY(until && std::abs(until->secondsSince(Instant::now()) - 300.0) < 5.0);
        QCOMPARE(fetch(*claude).summary(), QStringLiteral("ProviderError/temporarilyUnavailable"));
        QCOMPARE(server_->requests().size(), 1);
    }
};

QTEST_GUILESS_MAIN(ClaudeUsageProviderTest)
#include "tst_ClaudeUsageProvider.moc"
