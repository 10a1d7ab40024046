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

    void search_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("token");  // empty: none
        QTest::newRow("recorded credentials file") << [] {
            QFile file(QStringLiteral(CLAUDE_TEST_DATA "/credentials.json"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }() << "sk-ant-oat01-EXAMPLE-not-a-real-token";
        QTest::newRow("one object down") << QByteArray(R"({"a":{"access_token":"t1"}})") << "t1";
        QTest::newRow("in an array element")
            << QByteArray(R"({"a":[1,{"b":{"access_token":"t2"}}]})") << "t2";
        QTest::newRow("own number, nested string")
            << QByteArray(R"({"access_token":7,"n":{"access_token":"t3"}})") << "t3";
        QTest::newRow("own access_token over own accessToken")
            << QByteArray(R"({"accessToken":"camel","access_token":"snake"})") << "snake";
        QTest::newRow("own accessToken over nested access_token")
            << QByteArray(R"({"accessToken":"own","z":{"access_token":"nested"}})") << "own";
        // Claude Code writes this after a failed refresh: no bearer must go out.
        QTest::newRow("empty token after failed refresh")
            << QByteArray(R"({"claudeAiOauth":{"accessToken":"","refreshToken":"r"}})") << "";
        QTest::newRow("empty own, nested usable")
            << QByteArray(R"({"access_token":"","n":{"accessToken":"t4"}})") << "t4";
        QTest::newRow("line break would split the header")
            << QByteArray(R"({"access_token":"t5\r\nX-Evil: 1"})") << "";
        QTest::newRow("other spellings ignored")
            << QByteArray(R"({"Access_Token":"a","access-token":"b","token":"c"})") << "";
        QTest::newRow("invalid UTF-8 after a backslash")
            << QByteArray("{\"accessToken\":\"x\\\x94y\"}") << "";
        QTest::newRow("no token anywhere") << QByteArray(R"({"a":[{"b":null}]})") << "";
    }

    void search() {
        QFETCH(QByteArray, json);
        QFETCH(QString, token);
        const auto found = ClaudeCredentialReader::tokenFromFileContents(json);
        QCOMPARE(found.value_or(QString()), token);
        QCOMPARE(found.has_value(), !token.isEmpty());
    }

    void keychainText_data() {
        QTest::addColumn<QByteArray>("secret");
        QTest::addColumn<QString>("token");
        QTest::newRow("JSON object") << QByteArray(R"({"x":{"access_token":"k1"}})") << "k1";
        QTest::newRow("JSON object without token, even if it begins ey")
            << QByteArray(R"({"ey":1})") << "";
        QTest::newRow("bare ey text, unchanged")
            << QByteArray("eyJhbGciOi.payload.sig ") << "eyJhbGciOi.payload.sig ";
        QTest::newRow("bare other text") << QByteArray("sk-ant-oat01-bare") << "";
        QTest::newRow("leading blank") << QByteArray(" eyJ") << "";
        QTest::newRow("not UTF-8") << QByteArray("ey\xff\xfe") << "";
        QTest::newRow("JSON array") << QByteArray(R"([{"access_token":"k2"}])") << "";
        QTest::newRow("empty") << QByteArray() << "";
    }

    void keychainText() {
        QFETCH(QByteArray, secret);
        QFETCH(QString, token);
        const auto found = ClaudeCredentialReader::tokenFromKeychainSecret(secret);
        QCOMPARE(found.value_or(QString()), token);
        QCOMPARE(found.has_value(), !token.isEmpty());
    }

    // Which source answers: the keychain first, the file only after a keychain miss.
    void sources_data() {
        QTest::addColumn<std::optional<QByteArray>>("keychain");
        QTest::addColumn<QByteArray>("file");  // empty: no file
        QTest::addColumn<QString>("token");
        QTest::newRow("keychain wins, file not read")
            << std::optional<QByteArray>(R"({"a":{"access_token":"kc"}})") << fileJson(fileToken)
            << "kc";
        QTest::newRow("keychain JSON without token, file used")
            << std::optional<QByteArray>(R"({"a":1})") << fileJson(fileToken) << fileToken;
        QTest::newRow("keychain bare non-ey text, file used")
            << std::optional<QByteArray>("plain") << fileJson(fileToken) << fileToken;
        QTest::newRow("no keychain item")
            << std::optional<QByteArray>() << fileJson(fileToken) << fileToken;
        QTest::newRow("bare ey text only from the keychain")
            << std::optional<QByteArray>() << QByteArray("eyJfile") << "";
        QTest::newRow("file top level is an array")
            << std::optional<QByteArray>() << QByteArray(R"([{"access_token":"x"}])") << "";
        QTest::newRow("neither") << std::optional<QByteArray>() << QByteArray() << "";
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
