#include "ClaudeCredentialReader.h"
#include "ClaudeDesktopDiscovery.h"
#include "FakeKeychain.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace {

const QString fileToken = QStringLiteral("sk-ant-oat01-from-the-file");

bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) >= 0;
}

QString defaultFile() {
    return QDir::homePath() + QStringLiteral("/.claude/.credentials.json");
}

QByteArray fileJson(const QString& token) {
    return R"({"claudeAiOauth":{"accessToken":")" + token.toUtf8() + R"(","expiresAt":1}})";
}

std::optional<QString> readToken(ClaudeKeychain* keychain) {
    return QCoro::waitFor(ClaudeCredentialReader(keychain).token());
}

}  // namespace

class ClaudeCredentialReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        qunsetenv("CLAUDE_CONFIG_DIR");
        QDir(QDir::homePath() + QStringLiteral("/.claude")).removeRecursively();
    }

    // The token found in a credentials file's contents, or in a keychain item's text.
    void search_data() {
        QTest::addColumn<bool>("keychain");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("token");  // empty: none
        const auto file = [](const char* name, const QByteArray& text, const char* token) {
            QTest::newRow(name) << false << text << QString::fromUtf8(token);
        };
        const auto item = [](const char* name, const QByteArray& text, const char* token) {
            QTest::newRow(name) << true << text << QString::fromUtf8(token);
        };
        QFile recorded(QStringLiteral(CLAUDE_TEST_DATA "/credentials.json"));
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        file("recorded credentials file", recorded.readAll(),
             "sk-ant-oat01-EXAMPLE-not-a-real-token");
        file("own number, string in an array element",
             R"({"access_token":7,"a":[1,{"b":{"access_token":"t2"}}]})", "t2");
        file("own access_token over own accessToken",
             R"({"accessToken":"camel","access_token":"snake"})", "snake");
        file("own accessToken over nested access_token",
             R"({"accessToken":"own","z":{"access_token":"nested"}})", "own");
        // Claude Code writes this after a failed refresh: no bearer must go out.
        file("empty token after failed refresh",
             R"({"claudeAiOauth":{"accessToken":"","refreshToken":"r"}})", "");
        file("empty own, nested usable", R"({"access_token":"","n":{"accessToken":"t4"}})", "t4");
        file("line break would split the header", R"({"access_token":"t5\r\nX-Evil: 1"})", "");
        file("other spellings ignored", R"({"Access_Token":"a","access-token":"b","token":"c"})",
             "");
        file("invalid UTF-8 after a backslash", "{\"accessToken\":\"x\\\x94y\"}", "");
        item("JSON object", R"({"x":{"access_token":"k1"}})", "k1");
        item("JSON object without token, even if it begins ey", R"({"ey":1})", "");
        item("bare ey text, unchanged", "eyJhbGciOi.payload.sig ", "eyJhbGciOi.payload.sig ");
        item("leading blank", " eyJ", "");
        item("not UTF-8", "ey\xff\xfe", "");
        item("JSON array", R"([{"access_token":"k2"}])", "");
    }

    void search() {
        QFETCH(bool, keychain);
        QFETCH(QByteArray, text);
        QFETCH(QString, token);
        const auto found = keychain ? ClaudeCredentialReader::tokenFromKeychainSecret(text)
                                    : ClaudeCredentialReader::tokenFromFileContents(text);
        QCOMPARE(found.value_or(QString()), token);
        QCOMPARE(found.has_value(), !token.isEmpty());
    }

    // Which source answers: the keychain first, the file only after a keychain miss.
    void sources_data() {
        QTest::addColumn<std::optional<QByteArray>>("keychain");
        QTest::addColumn<QByteArray>("file");  // empty: no file
        QTest::addColumn<QString>("token");
        const std::optional<QByteArray> none;
        QTest::newRow("keychain wins, file not read")
            << std::optional<QByteArray>(R"({"a":{"access_token":"kc"}})") << fileJson(fileToken)
            << "kc";
        QTest::newRow("keychain JSON without token, file used")
            << std::optional<QByteArray>(R"({"a":1})") << fileJson(fileToken) << fileToken;
        QTest::newRow("no keychain item") << none << fileJson(fileToken) << fileToken;
        QTest::newRow("bare ey text only from the keychain") << none << QByteArray("eyJfile") << "";
        QTest::newRow("file top level is an array")
            << none << QByteArray(R"([{"access_token":"x"}])") << "";
        QTest::newRow("neither") << none << QByteArray() << "";
    }

    void sources() {
        QFETCH(std::optional<QByteArray>, keychain);
        QFETCH(QByteArray, file);
        QFETCH(QString, token);
        if (!file.isEmpty()) {
            QVERIFY(writeFile(defaultFile(), file));
        }
        FakeKeychain fake(keychain);
        QCOMPARE(readToken(&fake).value_or(QString()), token);
        QCOMPARE(fake.lookups(), 1);
        QCOMPARE(fake.lastService(), QStringLiteral("com.anthropic.claude-code"));
    }

    void withoutKeychainOnlyTheFile() {
        QVERIFY(writeFile(defaultFile(), fileJson(fileToken)));
        QCOMPARE(readToken(nullptr), fileToken);
    }

    void nothingIsCached() {
        FakeKeychain none;
        QVERIFY(!readToken(&none));
        QVERIFY(writeFile(defaultFile(), fileJson(QStringLiteral("first"))));
        QCOMPARE(readToken(&none), QStringLiteral("first"));
        QVERIFY(writeFile(defaultFile(), fileJson(QStringLiteral("second"))));
        QCOMPARE(readToken(&none), QStringLiteral("second"));
        QCOMPARE(none.lookups(), 3);
    }

    void configDirVariableMovesTheFile() {
        QTemporaryDir configDir;
        QVERIFY(writeFile(defaultFile(), fileJson(QStringLiteral("home"))));
        QVERIFY(writeFile(configDir.filePath(QStringLiteral(".credentials.json")),
                          fileJson(QStringLiteral("configured"))));
        qputenv("CLAUDE_CONFIG_DIR", configDir.path().toUtf8());
        QCOMPARE(ClaudeCredentialReader::credentialsFilePath(),
                 configDir.filePath(QStringLiteral(".credentials.json")));
        QCOMPARE(readToken(nullptr), QStringLiteral("configured"));
        // An empty variable is as good as none.
        qputenv("CLAUDE_CONFIG_DIR", "");
        QCOMPARE(readToken(nullptr), QStringLiteral("home"));
    }

    void unreadableFilesGiveNoToken_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("directory") << "directory";
        QTest::newRow("FIFO, whose opening would block") << "fifo";
        QTest::newRow("over the size limit") << "huge";
        QTest::newRow("dangling symlink") << "dangling";
    }

    void unreadableFilesGiveNoToken() {
        QFETCH(QString, kind);
        const QString path = defaultFile();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (kind == QLatin1String("directory")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("huge")) {
            QByteArray padded = fileJson(fileToken);
            padded.append(ClaudeCredentialReader::maxFileSize, ' ');
            QVERIFY(writeFile(path, padded));
        } else {
            QVERIFY(QFile::link(path + QStringLiteral(".gone"), path));
        }
        QVERIFY(!readToken(nullptr));
    }

    void desktopApplication_data() {
        QTest::addColumn<QString>("entry");  // empty: none
        QTest::addColumn<bool>("installed");
        QTest::newRow("none") << "" << false;
        QTest::newRow("reverse-domain name") << "com.anthropic.claudefordesktop.desktop" << true;
        QTest::newRow("package name") << "claude-desktop.desktop" << true;
        QTest::newRow("other entry") << "claude.desktop" << false;
    }

    void desktopApplication() {
        QFETCH(QString, entry);
        QFETCH(bool, installed);
        // Only the test's own folders: the machine's may hold anything.
        QTemporaryDir dataDirs;
        qputenv("XDG_DATA_DIRS", dataDirs.path().toUtf8());
        const QString folder =
            qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        QDir(folder).removeRecursively();
        if (!entry.isEmpty()) {
            QVERIFY(writeFile(folder + QLatin1Char('/') + entry, "[Desktop Entry]\n"));
        }
        QVERIFY(ClaudeDesktopDiscovery::applicationFolders().contains(folder));
        QCOMPARE(ClaudeDesktopDiscovery::isInstalled(), installed);
    }
};

QTEST_GUILESS_MAIN(ClaudeCredentialReaderTest)
#include "tst_ClaudeCredentialReader.moc"
