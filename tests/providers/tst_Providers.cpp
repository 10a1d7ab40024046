#include "ClaudeCodeVersion.h"
#include "ClaudeCredentialReader.h"
#include "ClaudeCredentialWatcher.h"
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
#include "RecentAnswers.h"
#include "TestData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

const QString token = QStringLiteral("sk-ant-oat01-test-token-7f3a");
const QString data = QStringLiteral(VANTOR_TEST_DATA_DIR);
const QString fakeCodex = QStringLiteral(VANTOR_FAKE_CODEX_DIR "/codex");

// "@name" names a fixture in tests/data, an object stands for its JSON, anything else is the
// input itself.
QByteArray input(const QJsonValue& value) {
    const QByteArray text = value.isObject()
                                ? QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)
                                : value.toString().toUtf8();
    return text.startsWith('@') ? TestData::read(data + u'/' + QString::fromUtf8(text.mid(1)))
                                : text;
}

// Where the tests' tables of rows are, each named after its test.
const QString tables = QStringLiteral("providers/tables.json");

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
QString outcome(const Settled<ProviderUsageSnapshot>& settled) {
    if (!settled.error) {
        return QStringLiteral("ok:%1").arg(settled.value->windows.size());
    }
    if (const auto error = settled.error->providerError()) {
        return QStringLiteral("ProviderError/") + rawValue(*error);
    }
    const VantorError& e = *settled.error;
    return QStringLiteral("%1/%2 %3").arg(e.domain()).arg(e.code()).arg(e.description());
}

// "<raw id> " and the account's availability or, when available, its fetch's outcome; a reading
// must be the account's own, windows included.
QString attempt(UsageProvider& provider) {
    const QString id = rawValue(provider.id()) + u' ';
    const auto kind = QCoro::waitFor(settle(provider.availability())).value->kind();
    if (kind != ProviderAvailability::Kind::available) {
        return id + rawValue(kind);
    }
    const auto fetched = QCoro::waitFor(settle(provider.fetchUsage()));
    const bool own =
        !fetched.value || (fetched.value->providerID == provider.id() &&
                           fetched.value->windows.value(0).providerID == provider.id());
    return id + outcome(fetched) + (own ? "" : " not its own");
}

// Children of this process, or of another, that still run or wait to be reaped.
QByteArrayList liveChildren(
    const QByteArray& parent = QByteArray::number(QCoreApplication::applicationPid())) {
    QByteArrayList children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (processState(entry.toLatin1()).value(1) == parent) {
            children << entry.toLatin1();
        }
    }
    return children;
}

// Holds a row's "keychain" text, if it has one.
class MemoryKeychain : public ClaudeKeychain {
public:
    explicit MemoryKeychain(const QJsonValue& text)
        : value(text.isString() ? std::optional(text.toString().toUtf8()) : std::nullopt) {}
    std::optional<QByteArray> value;
    QCoro::Task<std::optional<QByteArray>> secret(QString) override {
        co_return std::optional<QByteArray>(value);  // a copy: asked more than once
    }
};

class MemoryPauseStore : public ClaudePauseStore {
public:
    std::optional<Instant> until;
    std::optional<Instant> pausedUntil() const override { return until; }
    void setPausedUntil(Instant value) override { until = value; }
};

// Started by codexChildEndsWithVantor as Vantor's stand-in: launches a client that nobody
// stops, then waits to be killed.
int host(bool closesInput) {
    if (closesInput) {
        ::close(STDIN_FILENO);  // the lowest descriptor free when the client opens its own
    }
    auto* client = new CodexAppServerClient(*CodexDiscovery::executableURL(), 10s);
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

    // The Authorization header of each request the endpoint received, or its User-Agent.
    QByteArrayList requests(int header = 0) const {
        QByteArrayList sent = TestData::read(requestLog_).split('\n').mid(1);
        for (QByteArray& line : sent) {
            line = line.split('\t').value(header);
        }
        return sent;
    }
    QUrl endpoint(const QString& path) const {
        return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port_) + path);
    }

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
        QVERIFY(TestData::write(requestLog_, {}));
        QVERIFY(
            TestData::write(ClaudeCredentialReader::credentialsFilePath(),
                            "{\"claudeAiOauth\":{\"accessToken\":\"" + token.toUtf8() + "\"}}"));
    }
    // Every test ends every child it started.
    void cleanup() {
        QTRY_VERIFY_WITH_TIMEOUT(
            liveChildren() == QByteArrayList{QByteArray::number(server_.processId())}, 5000);
    }

    // "labels": each window's label, "*" when binding now and "-" when not, then the extra
    // usage as "<used> of <limit, -1: none> <currency>", amounts scaled.
    void parsers_data() { TestData::tableRows(tables); }
    void parsers() {
        QFETCH(const QJsonObject, row);
        const QByteArray answer = input(row["input"]);
        const ProviderUsageSnapshot parsed =
            row["parser"] == "codex"
                ? CodexParser::parse(QJsonDocument::fromJson(answer).object(), Instant::now())
                : ClaudeParser::parse(answer, Instant::now());
        QCOMPARE(summary(parsed), row["windows"].toString());
        QStringList shown;
        for (const UsageWindowSnapshot& w : parsed.windows) {
            shown << w.label + QString::fromUtf16(w.isActive ? (*w.isActive ? u"*" : u"-") : u"");
        }
        if (const auto& extra = parsed.extraUsage) {
            shown << QStringLiteral("%1 of %2 %3")
                         .arg(extra->usedAmount())
                         .arg(extra->limitAmount().value_or(-1))
                         .arg(extra->currency);
        }
        QVERIFY(!row.contains("labels") || shown.join(u'|') == row["labels"].toString());
        // "details": "block <bucket, * for the account> <reason> <until>", "limit <used> of
        // <limit> until <time>", "spend <amount> of <limit> <currency>", "<window id> $<used>
        // of $<limit>", -1 or - for none, '|' between.
        const auto unix = [](std::optional<Instant> at) {
            return at ? QString::number(at->unixSeconds(), 'f', 0) : QStringLiteral("-");
        };
        QStringList details;
        for (const UsageBlock& block : parsed.blocks) {
            details << QStringLiteral("block %1 %2 %3")
                           .arg(block.bucket.isEmpty() ? QStringLiteral("*") : block.bucket,
                                block.reason, unix(block.until));
        }
        if (const auto& limit = parsed.individualLimit) {
            details << QStringLiteral("limit %1 of %2 until %3")
                           .arg(limit->used)
                           .arg(limit->limit.value_or(-1))
                           .arg(unix(limit->resetsAt));
        }
        if (const auto& spend = parsed.spend) {
            details << QStringLiteral("spend %1 of %2 %3")
                           .arg(spend->usedAmount())
                           .arg(spend->limitAmount().value_or(-1))
                           .arg(spend->currency);
        }
        for (const UsageWindowSnapshot& w : parsed.windows) {
            if (w.usedDollars || w.limitDollars) {
                details << QStringLiteral("%1 $%2 of $%3")
                               .arg(w.id)
                               .arg(w.usedDollars.value_or(-1))
                               .arg(w.limitDollars.value_or(-1));
            }
        }
        QCOMPARE(details.join(u'|'), row["details"].toString());
    }

    void claudeDates_data() { TestData::tableRows(tables); }
    void claudeDates() {
        QFETCH(const QJsonObject, row);
        const auto parsed = ClaudeParser::parseInternetDateTime(row["text"].toString());
        QCOMPARE(parsed ? QString::number(parsed->unixSeconds(), 'f', 6) : QString(),
                 row["unix"].toString());
    }

    // Chunks into a reader taking lines of 4 bytes -> the lines it gives.
    void codexLineReader_data() { TestData::tableRows(tables); }
    void codexLineReader() {
        QFETCH(const QJsonObject, row);
        CodexLineReader reader(4);
        QByteArrayList read;
        for (const QJsonValue chunk : row["chunks"].toArray()) {
            read << reader.feed(chunk.toString().toUtf8());
        }
        QCOMPARE(read.join('|'), row["lines"].toVariant().toStringList().join(u'|').toUtf8());
        QCOMPARE(reader.pendingSize(), 0);
    }

    void codexFetch_data() { TestData::tableRows(tables); }  // no script: signed in
    void codexFetch() {
        QFETCH(const QJsonObject, row);
        const QString outcome = row["outcome"].toString();
        FakeCodex fake(input(row["script"]));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", "::.:" + path + ":bin:");  // never searched, nor passed on
        CodexUsageProvider provider(ProviderID::codex, {}, nullptr, 400ms);
        // Should the request never time out, the test ends it rather than hanging.
        QTimer guard;
        guard.callOnTimeout([&] { provider.cancel(); });
        guard.start(5s);
        QElapsedTimer clock;
        clock.start();
        const QString result = ::outcome(QCoro::waitFor(settle(provider.fetchUsage())));
        QVERIFY2(result.startsWith(outcome), qPrintable(result));
        QVERIFY(!outcome.endsWith("TimedOut") || clock.elapsed() >= 395);
        // The fetch returns once its child has ended; one that ignores SIGTERM, once killed.
        QVERIFY(std::ranges::all_of(fake.pids(), isGone));
        QCOMPARE(clock.elapsed() >= CodexAppServerClient::killDelay.count() - 100,
                 row.contains("killed"));
        QTRY_VERIFY(fake.allGone());
        // The executable's own folder leads the child's PATH, so a node beside it is found.
        QCOMPARE(fake.log().value(0), "#path " VANTOR_FAKE_CODEX_DIR ":" + path);
        QVERIFY(!result.startsWith("ok") ||
                fake.log().contains(R"({"id":2,"method":"account/rateLimits/read","params":{}})"));
        // Only the app-server's request for a sign-in says what to do; other failures are
        // the coordinator's to retry.
        const auto told = provider.failureAvailability();
        QCOMPARE(told ? rawValue(told->kind()) : QString(), row["told"].toString());
    }

    // Stopping releases a waiting request at once; a child that ignores SIGTERM is killed
    // after the grace period, and either way its own children go too.
    void codexShutdown_data() { TestData::tableRows(tables); }
    void codexShutdown() {
        QFETCH(const QJsonObject, row);
        FakeCodex fake("read initialize\nsend {\"id\":$id,\"result\":{}}\n" +
                       row["script"].toString().toUtf8());
        auto client = std::make_unique<CodexAppServerClient>(QUrl::fromLocalFile(fakeCodex), 30s);
        QVERIFY(!QCoro::waitFor(settle(client->start())).error);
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
        QCOMPARE(clock.elapsed() >= CodexAppServerClient::killDelay.count() - 100,
                 row.contains("killed"));
    }

    // Once the leader is reaped and its group empty, the group's id may name another group:
    // the delayed kill must spare it. Forcing the id's reuse takes a pid namespace of our own
    // (ctest runs this under unshare); elsewhere the test is skipped.
    void codexGroupIdReused() {
        QFile lastPid(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
        if (qEnvironmentVariableIsEmpty("VANTOR_OWN_PID_NAMESPACE") ||
            !lastPid.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            QSKIP("needs a pid namespace of its own");
        }
        FakeCodex fake("read initialize\nsend {\"id\":$id,\"result\":{}}\nhang");
        auto client = std::make_unique<CodexAppServerClient>(QUrl::fromLocalFile(fakeCodex), 30s);
        QVERIFY(!QCoro::waitFor(settle(client->start())).error);
        const auto group = static_cast<pid_t>(client->processId());
        client->stop();
        client.reset();
        QTRY_VERIFY(::kill(-group, 0) != 0);  // reaped, and so is the rest of its group
        QVERIFY(lastPid.write(QByteArray::number(group - 1)) > 0);
        QProcess stranger;
        stranger.setChildProcessModifier([] { ::setsid(); });
        stranger.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(stranger.waitForStarted());
        QCOMPARE(stranger.processId(), group);
        // Nothing signals a kill that did not happen: outwait the delay it would come after.
        QTest::qWait(int((CodexAppServerClient::killDelay + 500ms).count()));
        QCOMPARE(stranger.state(), QProcess::Running);
        stranger.kill();
        stranger.waitForFinished();
    }

    // No child outlives Vantor by more than 5 s, even when Vantor is killed without a chance to
    // shut down: one that obeys SIGTERM ends at once, even behind a launcher that forwards it,
    // one that ignores it is killed after the grace period ("killed"). "first": what the fake does
    // before the handshake. npm's node launcher would start the native program as a grandchild:
    // Vantor starts that itself. "noInput": Vantor's standard input is closed.
    void codexChildEndsWithVantor_data() { TestData::tableRows(tables); }
    void codexChildEndsWithVantor() {
        QFETCH(const QJsonObject, row);
        const QByteArray first = row["first"].toString().toUtf8();
        const bool launcher = row.contains("launcher");
        FakeCodex fake(first + "read initialize\nsend {\"id\":$id,\"result\":{}}\nhang");
        QTemporaryDir npm;
        const QString native =
            npm.filePath("@openai/codex-linux-x64/vendor/x86_64-unknown-linux-musl/bin/codex");
        const QString script = npm.filePath("@openai/codex/bin/codex.js");
        QVERIFY(!launcher ||
                (TestData::write(script, "#!/bin/sh\n" + native.toUtf8() + " \"$@\"\nexit $?\n") &&
                 QFile::setPermissions(script, QFile::ExeOwner | QFile::ReadOwner) &&
                 QDir().mkpath(QFileInfo(native).path()) && QFile::link(fakeCodex, native) &&
                 QFile::link(script, npm.filePath("codex"))));
        qputenv("PATH", !launcher ? VANTOR_FAKE_CODEX_DIR : QFile::encodeName(npm.path()));
        QProcess vantor;
        vantor.start(QCoreApplication::applicationFilePath(),
                     {"--host", row["noInput"].toString()});
        QTRY_VERIFY(vantor.canReadLine());
        QCOMPARE(fake.pids().size(), first.count("launcher") + 1);
        vantor.kill();
        QElapsedTimer clock;
        clock.start();
        QTRY_COMPARE(vantor.state(), QProcess::NotRunning);
        QTRY_VERIFY_WITH_TIMEOUT(std::ranges::all_of(fake.pids(), isGone), 5000);
        QCOMPARE(clock.elapsed() >= CodexAppServerClient::killDelay.count() - 100,
                 row.contains("killed"));
        QTRY_VERIFY_WITH_TIMEOUT(fake.allGone(), int(5000 - clock.elapsed()));
    }

    // Vantor is killed while its child is between fork and exec, a moment strace stretches to a
    // second: the child must not go on to start codex, which then nothing would end.
    void codexChildOfVantorKilledAtLaunch() {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty()) {
            QSKIP("needs strace");
        }
        FakeCodex fake("hang");  // outlives the end of its input
        QProcess tracer;
        tracer.start(strace, {"-f", "--seccomp-bpf", "-qq", "-o", "/dev/null", "-e", "trace=setsid",
                              "-e", "inject=setsid:delay_exit=1000000",
                              QCoreApplication::applicationFilePath(), "--host", ""});
        QByteArray vantor;
        // Should a wait below fail, the host strace lets go would wait for ever.
        const auto ended = qScopeGuard([&vantor] {
            if (vantor.toInt() > 0) {
                ::kill(vantor.toInt(), SIGKILL);
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(
            !(vantor = liveChildren(QByteArray::number(tracer.processId())).value(0)).isEmpty() &&
                !liveChildren(vantor).isEmpty(),
            20000);
        ::kill(vantor.toInt(), SIGKILL);
        // strace ends when the last process it follows has ended.
        QTRY_COMPARE_WITH_TIMEOUT(tracer.state(), QProcess::NotRunning, 5000);
        QCOMPARE(fake.pids(), QByteArrayList());
    }

    // A fetch: the token from the keychain, the credentials file (of "<dir>", "<fifo>" or
    // "<huge>": one that is no file of JSON; none: the token init() wrote) or a desktop entry,
    // and the endpoint's "path" -> the outcome, the bearer the endpoint received or, with none
    // sent, the availability ("found"), what the user is told of a failure ("shown") and the
    // number of requests, each with Claude Code's own User-Agent (the stand-in answers 429 to
    // any other).
    void claudeFetch_data() { TestData::tableRows(tables); }
    void claudeFetch() {
        QFETCH(const QJsonObject, row);
        const QString file = row["file"].toString();
        const QString credentials = ClaudeCredentialReader::credentialsFilePath();
        const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + "/applications";
        QDir(applications).removeRecursively();
        QVERIFY(!row.contains("desktopEntry") ||
                TestData::write(applications + u'/' + row["desktopEntry"].toString(), {}));
        if (row.contains("file")) {
            QFile::remove(credentials);
        }
        if (file == "<dir>") {
            QVERIFY(QDir().mkpath(credentials));
        } else if (file == "<fifo>") {
            QCOMPARE(::mkfifo(QFile::encodeName(credentials).constData(), 0600), 0);
        } else if (row.contains("file")) {
            QVERIFY(TestData::write(
                credentials, file == "<huge>" ? R"({"accessToken":"t"})" + QByteArray(1 << 20, ' ')
                                              : input(file)));
        }
        MemoryKeychain memory(row["keychain"]);
        const QString path = row["path"].toString(QStringLiteral("/ok"));
        ClaudeUsageProvider provider(
            ProviderID::claude, {}, nullptr, &memory, nullptr,
            path.startsWith(u'/') ? endpoint(path) : QUrl(path),
            row.contains("untrusted") ? QSslConfiguration::defaultConfiguration() : tls_, 300ms);
        std::chrono::milliseconds now{1'000'000};
        provider.setClock([&now] { return now; });
        const auto kind = QCoro::waitFor(settle(provider.availability())).value->kind();
        const QString result = ::outcome(QCoro::waitFor(settle(provider.fetchUsage())));
        // Asked again "later" ms on, with the same token or a "renewed" one: the same answer,
        // from the endpoint only once a minute with the same token.
        if (row.contains("later")) {
            now += std::chrono::milliseconds(row["later"].toInt());
            QVERIFY(!row["renewed"].toBool() ||
                    TestData::write(credentials, R"({"claudeAiOauth":{"accessToken":"renewed"}})"));
            QCOMPARE(::outcome(QCoro::waitFor(settle(provider.fetchUsage()))), result);
        }
        QVERIFY(QFile::remove(credentials) || QDir().rmdir(credentials));
        QVERIFY2(result.startsWith(row["outcome"].toString()), qPrintable(result));
        QVERIFY(!result.contains(token));
        const auto told = provider.failureAvailability();
        QVERIFY(told ? (rawValue(told->kind()) + u' ' + told->message())
                           .startsWith(row["shown"].toString())
                     : !row.contains("shown"));
        const QByteArrayList sent = requests();
        QVERIFY(row["requests"].toInt(-1) < 0 || sent.size() == row["requests"].toInt());
        const QString found = sent.isEmpty() ? rawValue(kind) : QString::fromUtf8(sent[0].mid(7));
        QVERIFY2(!row.contains("found") || found == row["found"].toString(), qPrintable(found));
        for (const QByteArray& agent : requests(1)) {
            QCOMPARE(agent, ClaudeCodeVersion::userAgent(ClaudeCodeVersion::installed()));
        }
    }

    // The codex found (relative to the home) or the Claude Code version installed, from files
    // under a fresh home that is also the working folder and holds the data folder: "<path>/" a
    // folder, "<path>*" an executable, "<path>>" a link to the value, else a file of the value;
    // "~" in PATH is that home.
    void installed_data() { TestData::tableRows(tables); }
    void installed() {
        QFETCH(const QJsonObject, row);
        QTemporaryDir home;
        const char* const variables[] = {"HOME", "PATH", "XDG_DATA_HOME"};
        const QByteArray saved[] = {qgetenv("HOME"), qgetenv("PATH"), qgetenv("XDG_DATA_HOME")};
        qputenv("HOME", QFile::encodeName(row["home"].toString(home.path())));
        qputenv("PATH", QFile::encodeName(row["path"].toString().replace(u'~', home.path())));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(".local/share")));
        const bool codex = row["program"] == "codex";
        const bool preinstalled = codex && CodexDiscovery::executableURL().has_value();
        const QJsonObject files = row["files"].toObject();
        for (auto it = files.begin(); it != files.end(); ++it) {
            const QChar kind = it.key().back();
            const QString path =
                home.filePath(QString(it.key()).remove(QRegularExpression("[*>]$")));
            QVERIFY(QDir().mkpath(kind == u'/' ? path : QFileInfo(path).path()));
            QVERIFY(kind == u'/' ||
                    (kind == u'>' ? QFile::link(it.value().toString(), path)
                                  : TestData::write(path, it.value().toString().toUtf8())));
            QFile::setPermissions(path, kind == u'*' || kind == u'>'
                                            ? QFile::ExeOwner | QFile::ReadOwner
                                            : QFileDevice::Permissions(QFile::ReadOwner));
        }
        const QString workingFolder = QDir::currentPath();
        QDir::setCurrent(home.path());
        const std::optional<QUrl> url = CodexDiscovery::executableURL();
        const QString version = ClaudeCodeVersion::installed();
        QDir::setCurrent(workingFolder);
        for (int i = 0; i < 3; ++i) {
            qputenv(variables[i], saved[i]);
        }
        if (preinstalled) {
            QSKIP("A codex is installed in one of the fixed folders of this machine.");
        }
        const QString found = url ? QDir(home.path()).relativeFilePath(url->toLocalFile()) : "";
        QCOMPARE(codex ? found : version, row["found"].toString());
    }

    // One signal after each change of the file's bytes, whichever way it came; none when the
    // folder changes around an unchanged file. The folder appears only in the third step.
    void claudeCredentialWatcher() {
        QTemporaryDir home;
        const QString path = home.filePath("config/.credentials.json");
        ClaudeCredentialWatcher watcher(path, 50ms);
        QSignalSpy spy(&watcher, &ClaudeCredentialWatcher::changed);
        const auto step = [&](auto change, int signals) {
            const int before = spy.size();
            QVERIFY(change());
            QVERIFY(signals == 0 ? !spy.wait(300) : spy.wait(2000));
            QCOMPARE(spy.size(), before + signals);
        };
        step([&] { return TestData::write(home.filePath("other"), "x"); }, 0);
        step([&] { return QDir().mkpath(home.filePath("config")); }, 0);
        step([&] { return TestData::write(path, R"({"accessToken":"a"})"); }, 1);
        step(
            [&] {
                return TestData::write(path + ".tmp", R"({"accessToken":"b"})") &&
                       ::rename(qPrintable(path + ".tmp"), qPrintable(path)) == 0;
            },
            1);
        step([&] { return TestData::write(path, R"({"accessToken":"c"})"); }, 1);
        step([&] { return TestData::write(home.filePath("config/noise"), "x"); }, 0);
        step([&] { return QFile::remove(path); }, 1);
    }

    // After a 429 nothing is sent until the pause is over, also from a new provider object
    // over the same store, as after a restart; a pause longer than any 429 asks for is ignored.
    void claudeRateLimitPause() {
        MemoryPauseStore pauses;
        const auto fetch = [&] {
            ClaudeUsageProvider provider(ProviderID::claude, {}, nullptr, nullptr, &pauses,
                                         endpoint("/status/429"), tls_);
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

    // Two accounts of one assistant sharing what they remember, each with its own pause: the
    // default one and "work" (~/.claude-work; ~/.codex-work, where Codex's own readings have one
    // window). A folder holds a token or auth.json text (the default's by default), "=" (the
    // default's) or is as place() makes it. "steps": "d" or "w" an attempt(), "+" the
    // clock "later" ms on, "!" the work folder made again, as "then" if given -> the attempts,
    // what was asked (bearers; the CODEX_HOME of each child, "~/.codex" inherited, "-" none) and
    // the accounts paused. Whenever a fetch returns, its child has ended.
    void accounts_data() { TestData::tableRows(tables); }
    void accounts() {
        QFETCH(const QJsonObject, row);
        const bool claude = row["kind"] == "claude";
        const QString home = QDir::homePath();
        const QString base = home + (claude ? "/.claude" : "/.codex");
        const QStringList folders{base, base + "-work"};
        const QString first = row["default"].toString(token);
        // "<missing>", "<loop>" (a link to itself, which nobody can read), "<empty>" (no sign-in
        // file) or the sign-in file holding the state.
        const auto place = [&](int account, QString state) {
            const QString folder = folders[account];
            state = state == "=" ? first : state;
            QDir(folder).removeRecursively();
            QFile::remove(folder);
            if (state == "<missing>" || state == "<loop>") {
                return state == "<missing>" || QFile::link(folder, folder);
            }
            const QString form = claude ? R"({"claudeAiOauth":{"accessToken":"%1"}})" : "%1";
            return QDir().mkpath(folder) &&
                   (state == "<empty>" ||
                    TestData::write(folder + (claude ? "/.credentials.json" : "/auth.json"),
                                    form.arg(state).toUtf8()));
        };
        QVERIFY(place(0, first) && place(1, row["work"].toString()));
        QVERIFY(claude || !QFileInfo(folders[1]).isDir() ||
                QFile::copy(data + "/providers/codex/garbage-first.script",
                            folders[1] + "/fake-codex.script"));
        row.contains("unset") ? qunsetenv("CODEX_HOME")
                              : qputenv("CODEX_HOME", QFile::encodeName(folders[0]));
        FakeCodex fake;
        MemoryKeychain keychain(row["keychain"]);
        MemoryPauseStore pauses[2];
        std::chrono::milliseconds now{1'000'000};
        const auto claudeShared = std::make_shared<ClaudeUsageProvider::Shared>();
        const auto codexShared = std::make_shared<CodexUsageProvider::Shared>();
        const auto clocked = [&now](auto made) -> std::unique_ptr<UsageProvider> {
            made->setClock([&now] { return now; });
            return made;
        };
        std::unique_ptr<UsageProvider> providers[2];
        for (int account : {0, 1}) {
            const QString folder = account == 0 ? QString() : folders[1];
            const ProviderID id{claude ? ProviderKind::claude : ProviderKind::codex,
                                account == 0 ? "" : "work"};
            providers[account] =
                claude ? clocked(std::make_unique<ClaudeUsageProvider>(id, folder, claudeShared,
                                                                       &keychain, &pauses[account],
                                                                       endpoint("/ok"), tls_))
                       : clocked(std::make_unique<CodexUsageProvider>(id, folder, codexShared, 5s));
        }
        QStringList attempts;
        for (const QChar step : row["steps"].toString()) {
            now += std::chrono::milliseconds(step == u'+' ? row["later"].toInt() : 0);
            QVERIFY(step != u'!' || place(1, row["then"].toString(row["work"].toString())));
            if (step == u'd' || step == u'w') {
                attempts << attempt(*providers[step == u'w']);
            }
            QVERIFY(std::ranges::all_of(fake.pids(), isGone));
        }
        QCOMPARE(attempts.join(" | "), row["attempts"].toString());
        QStringList asked;
        for (const QByteArray& line : claude ? requests() : fake.log()) {
            if (claude || line.startsWith("#home ")) {
                asked << QString::fromUtf8(line.mid(claude ? 7 : 6)).replace(home, "~");
            }
        }
        QCOMPARE(asked, row["asked"].toVariant().toStringList());
        QCOMPARE(QString(pauses[0].until ? "d" : "") + (pauses[1].until ? "w" : ""),
                 row["paused"].toString());
    }

    // As many keys as the capacity and "offset" more: the first one's answer is forgotten only
    // beyond the capacity; the last one's never.
    void recentAnswers_data() { TestData::tableRows(tables); }
    void recentAnswers() {
        QFETCH(const QJsonObject, row);
        RecentAnswers<int> answers(1min);
        const int count = int(RecentAnswers<int>::capacity) + row["offset"].toInt();
        for (int i = 0; i < count; ++i) {
            answers.remember(QByteArray::number(i), i, 0ms);
        }
        QCOMPARE(answers.recall("0", 1ms).has_value(), row["firstKept"].toBool());
        QCOMPARE(answers.recall(QByteArray::number(count - 1), 1ms), std::optional(count - 1));
    }
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--host") == 0) {
        return host(argv[2][0] != '\0');
    }
    ProvidersTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Providers.moc"
