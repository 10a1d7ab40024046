#include "ClaudeCredentialReader.h"
#include "ClaudeKeychain.h"
#include "ClaudeParser.h"
#include "ClaudePauseStore.h"
#include "ClaudeUsageProvider.h"
#include "CodexAppServerClient.h"
#include "CodexDiscovery.h"
#include "CodexLineReader.h"
#include "CodexParser.h"
#include "CodexUsageProvider.h"
#include "FakeCodex.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QTest>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

const QString token = QStringLiteral("sk-ant-oat01-test-token-7f3a");
const QString data = QStringLiteral(VANTOR_PROVIDER_DATA);

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) >= 0;
}

// "@name" names a fixture in tests/data, anything else is the input itself.
QByteArray input(const QByteArray& text) {
    return text.startsWith('@') ? readFile(data + u'/' + QString::fromUtf8(text.mid(1))) : text;
}

// "<id> <kind> <state> <used> <reset>" per window, then what else the snapshot carries.
QString summary(const ProviderUsageSnapshot& snapshot) {
    QStringList windows;
    for (const UsageWindowSnapshot& w : snapshot.windows) {
        windows << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(w.id, rawValue(w.kind), rawValue(w.state))
                       .arg(w.usedPercent.value_or(-1))
                       .arg(w.resetAt ? QString::number(w.resetAt->unixSeconds(), 'f', 3) : "-");
    }
    if (snapshot.ordinaryUsageAllowed || snapshot.globalLimitReason) {
        windows << QStringLiteral("allowed %1 reason %2")
                       .arg(snapshot.ordinaryUsageAllowed.value_or(true))
                       .arg(snapshot.globalLimitReason.value_or(QStringLiteral("-")));
    }
    return windows.join(QStringLiteral("; "));
}

// "ok:<windows>", "ProviderError/<case>" or "<domain>/<code> <description>".
template <typename T>
QString outcome(const Settled<T>& settled) {
    if (!settled.error) {
        return QStringLiteral("ok:%1").arg(settled.value->windows.size());
    }
    if (const auto error = settled.error->providerError()) {
        return QStringLiteral("ProviderError/") + rawValue(*error);
    }
    return QStringLiteral("%1/%2 %3")
        .arg(settled.error->domain())
        .arg(settled.error->code())
        .arg(settled.error->description());
}

class MemoryKeychain : public ClaudeKeychain {
public:
    std::optional<QByteArray> value;
    QCoro::Task<std::optional<QByteArray>> secret(QString) override { co_return value; }
};

class MemoryPauseStore : public ClaudePauseStore {
public:
    std::optional<Instant> until;
    std::optional<Instant> pausedUntil() const override { return until; }
    void setPausedUntil(Instant value) override { until = value; }
};

// Started by codexChildEndsWithVantor as Vantor's stand-in: launches a client that nobody
// stops, then waits to be killed.
int host() {
    auto* client = new CodexAppServerClient(
        QUrl::fromLocalFile(QStringLiteral(VANTOR_FAKE_CODEX_DIR "/codex")), 10s);
    QTimer::singleShot(0, [client]() -> QCoro::Task<> {
        co_await settle(client->start());
        std::printf("started\n");
        std::fflush(stdout);
    });
    return QCoreApplication::exec();
}

}  // namespace

class ProvidersTest : public QObject {
    Q_OBJECT

    QProcess server_;  // the usage endpoint's stand-in, for the whole run
    QString port_;
    QString requestLog_;
    QSslConfiguration tls_ = QSslConfiguration::defaultConfiguration();

    // The Authorization header of each request the endpoint received.
    QByteArrayList requests() const { return readFile(requestLog_).split('\n').mid(1); }

private Q_SLOTS:
    void initTestCase() {
        requestLog_ = QDir::homePath() + QStringLiteral("/requests.jsonl");
        const QString claude = data + QStringLiteral("/claude");
        server_.start(
            QStringLiteral(VANTOR_USAGE_SERVER),
            {claude + "/server-cert.pem", claude + "/server-key.pem", claude, requestLog_});
        QTRY_VERIFY(server_.canReadLine());
        port_ = QString::fromLatin1(server_.readLine().trimmed());
        tls_.setCaCertificates(QSslCertificate::fromPath(claude + "/server-cert.pem"));
        qputenv("XDG_DATA_DIRS", qgetenv("XDG_DATA_HOME") + "/none");
    }
    void cleanupTestCase() {
        server_.kill();
        server_.waitForFinished();
    }
    void init() {
        QVERIFY(writeFile(requestLog_, {}));
        QVERIFY(writeFile(ClaudeCredentialReader::credentialsFilePath(),
                          "{\"claudeAiOauth\":{\"accessToken\":\"" + token.toUtf8() + "\"}}"));
    }
    // Every test ends every child it started.
    void cleanup() {
        QTRY_VERIFY_WITH_TIMEOUT(FakeCodex::liveChildren() == QList{server_.processId()}, 5000);
    }

    void codexParser_data() {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QString>("windows");
        QTest::newRow("recorded, signed in")
            << QByteArray("@providers/codex/rate-limits-logged-in.json")
            << "codex.codex.primary fiveHour available 42 1796552632.000; "
               "codex.codex.secondary weekly available 7 1796635432.000; "
               "codex.codex_bengalfox.primary fiveHour available 3 1796549132.000";
        QTest::newRow("weekly-only plan")
            << QByteArray("@providers/codex/codex-weekly-primary.json")
            << "codex.default.primary weekly available 58 "
               "1797210666.000; allowed 1 reason -";
        QTest::newRow("extra model bucket")
            << QByteArray("@providers/codex/codex-extra-bucket.json")
            << "codex.codex.primary fiveHour available 22 1796623855.000; "
               "codex.codex.secondary weekly available 35 1797210666.000; "
               "codex.codex_bengalfox.primary fiveHour exhausted 100 1796620000.000; "
               "codex.codex_bengalfox.secondary weekly available 71 1797200000.000; "
               "allowed 1 reason -";
        QTest::newRow("thresholds, fractional duration")
            << QByteArray(
                   R"({"ordinaryUsageAllowed":false,"rateLimitReachedType":"x","rateLimits":)"
                   R"({"primary":{"usedPercent":90,"windowDurationMins":300.5},)"
                   R"("secondary":{"usedPercent":89.9,"windowDurationMins":10080}}})")
            << "codex.default.primary fiveHour nearingLimit 90 -; "
               "codex.default.secondary weekly available 89.9 -; allowed 0 reason x";
        QTest::newRow("percent as text, other length")
            << QByteArray(R"({"rateLimits":{"primary":{"usedPercent":"50"},)"
                          R"("secondary":{"usedPercent":true,"windowDurationMins":1440}}})")
            << "codex.default.secondary other available 1 -";
    }
    void codexParser() {
        QFETCH(QByteArray, result);
        QFETCH(QString, windows);
        const QJsonObject object = QJsonDocument::fromJson(input(result)).object();
        QCOMPARE(summary(CodexParser::parse(object, Instant::now())), windows);
    }

    void codexLineReader_data() {
        QTest::addColumn<QByteArrayList>("chunks");  // into a reader taking lines of 4 bytes
        QTest::addColumn<QByteArrayList>("lines");
        QTest::newRow("exactly the limit") << QByteArrayList{"abcd\n"} << QByteArrayList{"abcd"};
        QTest::newRow("one over") << QByteArrayList{"abcde\nx\n"} << QByteArrayList{"x"};
        QTest::newRow("over across chunks")
            << QByteArrayList{"abc", "de", "fg\ny\n"} << QByteArrayList{"y"};
        QTest::newRow("split and joined")
            << QByteArrayList{"a", "b\nc", "\n\n"} << QByteArrayList{"ab", "c", ""};
    }
    void codexLineReader() {
        QFETCH(QByteArrayList, chunks);
        QFETCH(QByteArrayList, lines);
        CodexLineReader reader(4);
        QByteArrayList read;
        for (const QByteArray& chunk : chunks) {
            read << reader.feed(chunk);
        }
        QCOMPARE(read, lines);
        QCOMPARE(reader.pendingSize(), 0);
    }

    void codexDiscovery_data() {
        QTest::addColumn<QStringList>("files");  // under a fresh home; '*' executable, '/' folder
        QTest::addColumn<QString>("path");       // ~: that home
        QTest::addColumn<QString>("found");
        QTest::newRow("first executable on PATH, before home folders")
            << QStringList{"a/codex", "c/codex/", "b/codex*", ".local/bin/codex*"} << "~/a:~/c:~/b"
            << "b/codex";
        QTest::newRow("home folder") << QStringList{".cargo/bin/codex*"} << ""
                                     << ".cargo/bin/codex";
        QTest::newRow("newest nvm node by version")
            << QStringList{".nvm/versions/node/v9.1.0/bin/codex*",
                           ".nvm/versions/node/v10.0.0/bin/codex*",
                           ".nvm/versions/node/vjunk/bin/codex*"}
            << ""
            << ".nvm/versions/node/v10.0.0/bin/codex";
    }
    void codexDiscovery() {
        QFETCH(QStringList, files);
        QFETCH(QString, path);
        QFETCH(QString, found);
        QTemporaryDir home;
        const QByteArray saved[] = {qgetenv("HOME"), qgetenv("PATH")};
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("PATH", QFile::encodeName(home.path()));
        const bool installed = CodexDiscovery::executableURL().has_value();
        for (QString file : files) {
            const bool executable = file.endsWith(u'*');
            file.remove(u'*');
            QVERIFY(file.endsWith(u'/') ? QDir(home.path()).mkpath(file)
                                        : writeFile(home.filePath(file), "#!/bin/sh\n"));
            QFile::setPermissions(home.filePath(file), executable
                                                           ? QFile::ExeOwner | QFile::ReadOwner
                                                           : QFile::ReadOwner);
        }
        qputenv("PATH", QFile::encodeName(path.replace(u'~', home.path())));
        const std::optional<QUrl> url = CodexDiscovery::executableURL();
        qputenv("HOME", saved[0]);
        qputenv("PATH", saved[1]);
        if (installed) {
            QSKIP("A codex is installed in one of the fixed folders of this machine.");
        }
        QCOMPARE(url ? QDir(home.path()).relativeFilePath(url->toLocalFile()) : QString(), found);
    }

    void codexFetch_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("outcome");  // what it begins with
        const QByteArray ready =
            "read initialize\nsend {\"id\":$id,\"result\":{}}\n"
            "read account/rateLimits/read\n";
        const QByteArray answer =
            R"(send {"id":$id,"result":{"rateLimits":{"primary":{"usedPercent":1}}}})";
        const QList<QByteArray> recorded =
            readFile(data + "/providers/codex/logged-out-output.jsonl").trimmed().split('\n');
        QTest::newRow("signed in") << QByteArray() << "ok:3";
        QTest::newRow("recorded, signed out")
            << "read initialize\nsend " + recorded.value(0) +
                   "\nread account/rateLimits/read\nsend " + recorded.value(1) + "\nsend " +
                   recorded.value(2) + "\nsend " + recorded.value(3) + "\nhang"
            << "CodexRPC/1 codex account authentication required to read rate limits (-32600)";
        QTest::newRow("handshake refused") << QByteArray(R"(read initialize
send {"id":$id,"error":{"code":-32600,"message":"Not initialized"}})")
                                           << "CodexRPC/1 Not initialized";
        QTest::newRow("hangs") << ready + "hang"
                               << "ProviderError/requestTimedOut";
        QTest::newRow("exits early") << ready + "exit 1"
                                     << "ProviderError/requestTimedOut";
        QTest::newRow("result not an object") << ready + "send {\"id\":$id,\"result\":[]}"
                                              << "ProviderError/malformedResponse";
        QTest::newRow("garbage first")
            << ready +
                   "send not json\nsend [1]\nsend {\"id\":99,\"result\":{}}\n"
                   "raw \\r\\n{\"method\":\"x\"}\\n\n" +
                   answer
            << "ok:1";
        QTest::newRow("over-long line") << ready + "huge 9000000\n" + answer << "ok:1";
        QTest::newRow("standard error flood") << ready + "stderr 4000000\n" + answer << "ok:1";
    }
    void codexFetch() {
        QFETCH(QByteArray, script);
        QFETCH(QString, outcome);
        FakeCodex fake(script);
        CodexUsageProvider provider(400ms);
        // Should the request never time out, the test ends it rather than hanging.
        QTimer guard;
        guard.callOnTimeout([&] { provider.cancel(); });
        guard.start(5s);
        QElapsedTimer clock;
        clock.start();
        const auto fetched = QCoro::waitFor(settle(provider.fetchUsage()));
        QVERIFY2(::outcome(fetched).startsWith(outcome), qPrintable(::outcome(fetched)));
        QVERIFY(!outcome.endsWith("TimedOut") || clock.elapsed() >= 395);
        QTRY_VERIFY(fake.allGone());
        // The executable's own folder leads the child's PATH, so a node beside it is found.
        QVERIFY(
            fake.log().contains("#path " VANTOR_FAKE_CODEX_DIR ":" + qEnvironmentVariable("PATH")));
        if (fetched.value) {
            QCOMPARE(fake.received().value(2),
                     R"({"id":2,"method":"account/rateLimits/read","params":{}})");
        }
    }

    // Stopping releases a waiting request at once; a child that ignores SIGTERM is killed
    // after the grace period, and either way its own children go too.
    void codexShutdown_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("killed");
        QTest::newRow("obeys") << QByteArray("spawn-child\nhang") << false;
        QTest::newRow("ignores SIGTERM") << QByteArray("spawn-child\nignore-term\nhang") << true;
    }
    void codexShutdown() {
        QFETCH(QByteArray, script);
        QFETCH(bool, killed);
        FakeCodex fake("read initialize\nsend {\"id\":$id,\"result\":{}}\n" + script);
        auto client = std::make_unique<CodexAppServerClient>(
            QUrl::fromLocalFile(QStringLiteral(VANTOR_FAKE_CODEX_DIR "/codex")), 30s);
        QCOMPARE(QCoro::waitFor(settle(client->start())), std::nullopt);
        auto pending = settle(client->request(QStringLiteral("slow")));
        QTRY_COMPARE(fake.pids().size(), 2);
        QElapsedTimer clock;
        clock.start();
        client->stop();
        client.reset();  // the grace period outlives the client
        const auto released = QCoro::waitFor(pending);
        QCOMPARE(released.error->domain(), CodexAppServerClient::cancellationError().domain());
        QVERIFY(clock.elapsed() < 1000);
        QTRY_VERIFY_WITH_TIMEOUT(fake.allGone(), 6000);
        QCOMPARE(clock.elapsed() >= CodexAppServerClient::killDelay.count() - 100, killed);
    }

    // No child outlives Vantor, even when it is killed without a chance to shut down.
    void codexChildEndsWithVantor() {
        FakeCodex fake("read initialize\nsend {\"id\":$id,\"result\":{}}\nhang");
        QProcess vantor;
        vantor.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--host")});
        QTRY_VERIFY(vantor.canReadLine());
        QCOMPARE(fake.pids().size(), 1);
        vantor.kill();
        QTRY_COMPARE(vantor.state(), QProcess::NotRunning);
        QTRY_VERIFY(fake.allGone());
    }

    void claudeParser_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("windows");
        QTest::newRow("recorded") << QByteArray("@claude/usage-response.json")
                                  << "claude.five_hour fiveHour available 37 1773118799.000; "
                                     "claude.seven_day weekly available 26 1773586799.772";
        QTest::newRow("limits without utilization, offsets")
            << QByteArray("@claude/claude-usage-limits.json")
            << "claude.five_hour fiveHour available 63 1796659199.413; "
               "claude.seven_day weekly available 41 1796972399.413";
        QTest::newRow("idle") << QByteArray("@claude/claude-usage-idle.json")
                              << "claude.seven_day weekly available 0 -";
        QTest::newRow("limits win, thresholds")
            << QByteArray(R"({"five_hour":{"utilization":1},"limits":[{"utilization":90,)"
                          R"("window_duration_mins":300,"resets_at":"2026-01-01T00:00:00.5Z"},)"
                          R"({"utilization":100,"resetsAt":1767225600.25}]})")
            << "claude.limit.0 fiveHour nearingLimit 90 1767225600.500; "
               "claude.limit.1 other exhausted 100 1767225600.250";
        QTest::newRow("negative offset, long fraction, invalid dates")
            << QByteArray(R"({"five_hour":{"utilization":89.9,)"
                          R"("resets_at":"2026-01-01T05:30:00.2500000001-05:30"},)"
                          R"("seven_day":{"utilization":5,"resets_at":"2026-02-30T00:00:00Z"}})")
            << "claude.five_hour fiveHour available 89.9 1767265200.250; "
               "claude.seven_day weekly available 5 -";
    }
    void claudeParser() {
        QFETCH(QByteArray, body);
        QFETCH(QString, windows);
        QCOMPARE(summary(ClaudeParser::parse(input(body), Instant::now())), windows);
    }

    void claudeCredentials_data() {
        QTest::addColumn<QByteArray>("keychain");  // null: no item
        QTest::addColumn<QByteArray>("file");      // or "<dir>", "<fifo>", "<huge>"
        QTest::addColumn<QString>("found");
        const QByteArray none;
        QTest::newRow("recorded file") << none << QByteArray("@claude/credentials.json")
                                       << "sk-ant-oat01-EXAMPLE-not-a-real-token";
        QTest::newRow("emptied by a failed refresh")
            << none << QByteArray(R"({"claudeAiOauth":{"accessToken":""}})") << "";
        QTest::newRow("control character skipped")
            << none << QByteArray(R"({"a":{"accessToken":"b\u0007d"},"b":[{"access_token":"ok"}]})")
            << "ok";
        QTest::newRow("array") << none << QByteArray(R"([{"accessToken":"t"}])") << "";
        QTest::newRow("invalid UTF-8") << none << QByteArray("{\"accessToken\":\"t\xff\"}") << "";
        QTest::newRow("folder") << none << QByteArray("<dir>") << "";
        QTest::newRow("FIFO") << none << QByteArray("<fifo>") << "";
        QTest::newRow("oversized") << none << QByteArray("<huge>") << "";
        const QByteArray file = R"({"accessToken":"file"})";
        QTest::newRow("bare keychain text") << QByteArray("eyKeychain") << file << "eyKeychain";
        QTest::newRow("keychain without token") << QByteArray("{}") << file << "file";
    }
    void claudeCredentials() {
        QFETCH(QByteArray, keychain);
        QFETCH(QByteArray, file);
        QFETCH(QString, found);
        const QString path = ClaudeCredentialReader::credentialsFilePath();
        QFile::remove(path);
        if (file == "<dir>") {
            QVERIFY(QDir().mkpath(path));
        } else if (file == "<fifo>") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QVERIFY(writeFile(path, file == "<huge>"
                                        ? R"({"accessToken":"t"})" + QByteArray(1 << 20, ' ')
                                        : input(file)));
        }
        MemoryKeychain memory;
        memory.value = keychain.isNull() ? std::nullopt : std::optional(keychain);
        const auto token = QCoro::waitFor(ClaudeCredentialReader(&memory).token());
        QVERIFY(QFile::remove(path) || QDir().rmdir(path));
        QCOMPARE(token.value_or(QString()), found);
    }

    void claudeAvailability_data() {
        QTest::addColumn<bool>("token");
        QTest::addColumn<QString>("desktopEntry");
        QTest::addColumn<ProviderAvailability::Kind>("availability");
        QTest::newRow("token") << true << "" << ProviderAvailability::Kind::available;
        QTest::newRow("desktop app")
            << false << "claude-desktop.desktop" << ProviderAvailability::Kind::requiresProPlan;
        QTest::newRow("other desktop entry")
            << false << "claude.desktop" << ProviderAvailability::Kind::notAuthenticated;
    }
    void claudeAvailability() {
        QFETCH(bool, token);
        QFETCH(QString, desktopEntry);
        QFETCH(ProviderAvailability::Kind, availability);
        const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + "/applications";
        QDir(applications).removeRecursively();
        QVERIFY(token || QFile::remove(ClaudeCredentialReader::credentialsFilePath()));
        QVERIFY(desktopEntry.isEmpty() || writeFile(applications + u'/' + desktopEntry, {}));
        ClaudeUsageProvider provider;
        QCOMPARE(QCoro::waitFor(settle(provider.availability())).value->kind(), availability);
        QCOMPARE(outcome(QCoro::waitFor(settle(provider.fetchUsage()))).startsWith("ok"), false);
        QCOMPARE(requests().size(), 0);
    }

    void claudeFetch_data() {
        QTest::addColumn<QString>("url");  // %1: the server's port
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("outcome");  // what it begins with
        QTest::addColumn<int>("requests");
        const QString signedOut = QStringLiteral("ProviderError/notAuthenticated");
        const QString unavailable = QStringLiteral("ProviderError/temporarilyUnavailable");
        const QString timedOut = QStringLiteral("QNetworkReply/4 ");
        const auto row = [](const char* name, const char* path, const QString& outcome,
                            int requests = 1, bool trusted = true) {
            QTest::newRow(name) << QStringLiteral("https://127.0.0.1:%1") + path << trusted
                                << outcome << requests;
        };
        row("recorded", "/ok", "ok:2");
        row("401 expired token", "/status/401", signedOut);
        row("403 missing scope", "/status/403", signedOut);
        row("500", "/status/500", unavailable);
        row("not JSON", "/text", "QJsonParseError/");
        row("same-origin redirect", "/same", "ok:2", 2);
        row("redirect to another host", "/other", unavailable);
        row("redirect to plain HTTP", "/plain", unavailable);
        row("redirect loop", "/loop", unavailable, -1);  // Qt may resend one
        row("body at the limit", "/size/1048576", "ok:1");
        row("body one byte over", "/size/1048577", "ProviderError/malformedResponse");
        row("unannounced body far over", "/unannounced/8388608", "ProviderError/malformedResponse");
        row("body cut short", "/cut", "QNetworkReply/");
        row("never answers", "/silent", timedOut);
        row("trickles", "/trickle", timedOut);
        row("untrusted certificate", "/ok", "QNetworkReply/6 ", 0, false);
        QTest::newRow("nobody listening")
            << "https://127.0.0.1:1/ok" << true << "QNetworkReply/1 " << 0;
    }
    void claudeFetch() {
        QFETCH(QString, url);
        QFETCH(bool, trusted);
        QFETCH(QString, outcome);
        QFETCH(int, requests);
        ClaudeUsageProvider provider(nullptr, nullptr, QUrl(url.arg(port_)),
                                     trusted ? tls_ : QSslConfiguration::defaultConfiguration(),
                                     300ms);
        const QString result = ::outcome(QCoro::waitFor(settle(provider.fetchUsage())));
        QVERIFY2(result.startsWith(outcome), qPrintable(result));
        QVERIFY(!result.contains(token));
        const QByteArrayList sent = this->requests();
        QVERIFY(requests < 0 || sent.size() == requests);
        for (const QByteArray& authorization : sent) {
            QCOMPARE(authorization, "Bearer " + token.toUtf8());
        }
    }

    // After a 429 nothing is sent until the pause is over, also from a new provider object
    // over the same store, as after a restart; a pause longer than any 429 asks for is ignored.
    void claudeRateLimitPause() {
        MemoryPauseStore pauses;
        const QUrl url(QStringLiteral("https://127.0.0.1:%1/status/429").arg(port_));
        const auto fetch = [&] {
            ClaudeUsageProvider provider(nullptr, &pauses, url, tls_);
            return outcome(QCoro::waitFor(settle(provider.fetchUsage())));
        };
        const Instant start = Instant::now();
        QCOMPARE(fetch(), "ProviderError/temporarilyUnavailable");
        QVERIFY(pauses.until && std::abs(pauses.until->secondsSince(start) - 1200.0) < 5.0);
        QCOMPARE(fetch(), "ProviderError/temporarilyUnavailable");
        QCOMPARE(requests().size(), 1);
        pauses.until = Instant::now().addingSeconds(-1);
        fetch();
        pauses.until = Instant::now().addingSeconds(3 * 3600);
        fetch();
        QCOMPARE(requests().size(), 3);
    }
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--host") == 0) {
        return host();
    }
    ProvidersTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Providers.moc"
