// Following symbolic links as the kernel does, in a tree of real folders,
// linked folders and links that climb out of them.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

#include "settings/LinkChain.h"

namespace {

// <root>/real/shared/Zorvdesk.reg    the file
// <root>/real/vs/                    the folder the settings really lie in
// <root>/dots/VarnholmSystems     -> <root>/real/vs
// <root>/real/vs/Zorvdesk.reg     -> ../shared/Zorvdesk.reg
//
// Through the linked folder, "..": by text <root>/dots/shared (nothing there),
// by the kernel <root>/real/shared.
class LinkChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The root is canonicalised because the kernel-resolved paths that FollowLinkChain returns
        // never contain links, even if the temporary folder itself lies under one. Without this
        // the expected paths would not match.
        root = QDir(dir.path()).canonicalPath();
        for (const char* folder : {"real/shared", "real/vs", "dots"})
            ASSERT_TRUE(QDir().mkpath(At(folder)));
        QFile file(At("real/shared/Zorvdesk.reg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // An absolute link: the "dots/VarnholmSystems" folder name leads into real/vs.
        Link(At("real/vs"), "dots/VarnholmSystems");
        // A relative target is resolved from the folder that really holds the link, real/vs, so
        // ".." reaches real/shared. Resolving it from dots/VarnholmSystems would give dots/shared,
        // where nothing exists.
        Link("../shared/Zorvdesk.reg", "real/vs/Zorvdesk.reg");
    }

    QString At(const char* relative) const { return root + u'/' + QLatin1String(relative); }
    void Link(const QString& target, const char* name) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(At(name)).constData()),
                  0)
            << name;
    }

    QTemporaryDir dir;
    QString root;
};

TEST_F(LinkChainTest, EndsWhereTheKernelEnds) {
    Link("Zorvdesk.reg", "real/vs/middle.reg");  // to a link in the same folder
    Link("missing.reg", "real/vs/dangling.reg"); // to nothing yet
    Link("../../dots/VarnholmSystems/Zorvdesk.reg", "real/vs/back.reg"); // through the folder link
    // The target is absolute and lies in a folder that does not exist. The chain ends at that path
    // unchanged.
    Link("/zorvdesk-no-such-folder/x.reg", "real/vs/nowhere.reg");
    const struct {
        const char* name;
        const char* given;
        QString end;
        bool throughLink;
    } rows[] = {
        {"plain file", "real/shared/Zorvdesk.reg", At("real/shared/Zorvdesk.reg"), false},
        {"plain name in a linked folder", "dots/VarnholmSystems/other.reg", At("real/vs/other.reg"),
         false},
        {"relative link with .. in a linked folder", "dots/VarnholmSystems/Zorvdesk.reg",
         At("real/shared/Zorvdesk.reg"), true},
        {"chain of two links", "dots/VarnholmSystems/middle.reg", At("real/shared/Zorvdesk.reg"),
         true},
        {"link back through the linked folder", "dots/VarnholmSystems/back.reg",
         At("real/shared/Zorvdesk.reg"), true},
        {"dangling link", "dots/VarnholmSystems/dangling.reg", At("real/vs/missing.reg"), true},
        {"link into a missing folder", "real/vs/nowhere.reg",
         QStringLiteral("/zorvdesk-no-such-folder/x.reg"), true},
    };
    // Each row expects ends to be true, including the dangling rows. The result names where the
    // last link points, not whether a file is there.
    for (const auto& row : rows) {
        const LinkChainEnd end = FollowLinkChain(At(row.given));
        EXPECT_TRUE(end.ends) << row.name;
        EXPECT_EQ(end.path.toStdString(), row.end.toStdString()) << row.name;
        EXPECT_EQ(end.throughLink, row.throughLink) << row.name;
    }
}

TEST_F(LinkChainTest, ALoopOrMoreThanFortyLinksEndsNowhere) {
    Link("b", "real/a");
    Link("a", "real/b");
    // real/a leads to real/b and back again, so no end is ever reached and the kernel's ELOOP is
    // reported.
    LinkChainEnd end = FollowLinkChain(At("real/a"));
    EXPECT_FALSE(end.ends);
    EXPECT_EQ(end.error, ELOOP);

    // link0 -> link1 -> ... -> linkN -> the file: N + 1 links in a row.
    auto chain = [&](int links) {
        for (int i = 0; i < links; ++i) {
            // Names carry the chain length as well as the index, so the second chain in the same
            // folder never collides with the first.
            const QString name = At("real") + QStringLiteral("/chain%1-%2").arg(links).arg(i);
            // Each link points to the next one by a name relative to real. The last link points to
            // the file by its absolute path.
            const QString next = i + 1 < links ? QStringLiteral("chain%1-%2").arg(links).arg(i + 1)
                                               : At("real/shared/Zorvdesk.reg");
            EXPECT_EQ(
                ::symlink(QFile::encodeName(next).constData(), QFile::encodeName(name).constData()),
                0);
        }
        return FollowLinkChain(At("real") + QStringLiteral("/chain%1-0").arg(links));
    };
    // With K links, following chainK-0 takes K hops before reaching the file. K equal to
    // kMaxLinkHops still ends at the file, while K + 1 must fail with ELOOP, as the kernel would.
    end = chain(kMaxLinkHops);
    EXPECT_TRUE(end.ends);
    EXPECT_EQ(end.path.toStdString(), At("real/shared/Zorvdesk.reg").toStdString());
    end = chain(kMaxLinkHops + 1);
    EXPECT_FALSE(end.ends);
    EXPECT_EQ(end.error, ELOOP);
}

} // namespace
