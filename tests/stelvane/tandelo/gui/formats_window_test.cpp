// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The window with other formats: a GenBank file opened or a Stockholm file
// dropped aligns as its FASTA would, and Save writes the format its name and
// filter ask for.
#include "window_support.h"

#include "stelvane/common/widgets/filedialogs.h"
#include "stelvane/tandelo/core/formats/formats.h"
#include "support/coresupport.h"
#include "support/rownames.h"

#include <QMimeData>
#include <QUrl>

using namespace window_support;
using testing_support::dataFile;
using testing_support::kFftns1;
using testing_support::mafftCommand;
using testing_support::readAll;
using widgets::FileRequest;

namespace {

// Answers a save dialog with `name` and `filter` as the user's choice.
class SaveAnswer {
public:
    SaveAnswer(QString name, QString filter) {
        previous_ = widgets::setFileDialogHook([=, this](const FileRequest& request) {
            offered = request.filter;
            if (request.chosenFilter) *request.chosenFilter = filter;
            return name;
        });
    }
    ~SaveAnswer() { widgets::setFileDialogHook(previous_); }
    QString offered;

private:
    widgets::FileDialogHook previous_;
};

}  // namespace

TEST_F(WindowTest, AGenBankFileRunsAndSavesAsNexus) {
    openFile(writeFile("records.gb", readAll(dataFile("formats/records.gb"))));
    // The input pane shows the FASTA MAFFT is given, and says what was read.
    EXPECT_EQ(probe().textInput()->toPlainText(),
              QString::fromUtf8(readAll(dataFile("formats/records.gb.expected.fa"))));
    EXPECT_EQ(viewOf(*window).value("input title"), "‣ Input - records.gb (GenBank)");
    ASSERT_EQ(runToEnd("fftns1"), QStringList{"Alignment complete."});
    const QByteArray expected = mafftCommand(kFftns1, dataFile("formats/records.gb.expected.fa"));
    EXPECT_EQ(probe().textOutput()->toPlainText(), QString::fromUtf8(expected));

    const QString nexus = files.filePath("records.nex");
    {
        SaveAnswer answer(nexus, fileFilterFor(Format::Nexus));
        probe().commands().save->trigger();
        // Every written format, the standard-header Clustal and PhyML's NEXUS too.
        EXPECT_EQ(answer.offered.split(";;").size(), 8) << answer.offered;
    }
    EXPECT_EQ(readAll(nexus), formatAlignment(Format::Nexus, expected));
    EXPECT_EQ(probe().panel(Pane::Output)->labelFoot->text(),
              "Saved aligned sequence to file: 'records.nex'");
    // .phy with the relaxed filter: the full names.
    const QString relaxed = files.filePath("records.phy");
    SaveAnswer answer(relaxed, fileFilterFor(Format::PhylipRelaxed));
    probe().commands().save->trigger();
    EXPECT_EQ(readAll(relaxed), formatAlignment(Format::PhylipRelaxed, expected));
}

TEST_F(WindowTest, ADroppedStockholmFileAlignsWithoutItsGaps) {
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(writeFile("family.sto", readAll(dataFile("formats/twoblocks.sto"))))});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    probe().textInput()->dropEvent(&drop);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !probe().document()->file().isNull(); }, 10000));
    settle();
    EXPECT_EQ(viewOf(*window).value("title"), "Tandelo - family.sto");
    EXPECT_EQ(viewOf(*window).value("input title"), "‣ Input - family.sto (Stockholm)");
    ASSERT_EQ(runToEnd("fftns1"), QStringList{"Alignment complete."});
    EXPECT_EQ(probe().textOutput()->toPlainText(),
              QString::fromUtf8(mafftCommand(kFftns1, dataFile("formats/twoblocks.expected.fa"))));
}

namespace {

struct SuffixRow {
    const char* name;
    const char* file;
    Format format;
    const char* becomes;
};

class ProposedName : public ::testing::TestWithParam<SuffixRow> {};

}  // namespace

TEST_P(ProposedName, FollowsTheChosenFilter) {
    EXPECT_EQ(widgets::withFilterSuffix(GetParam().file, fileFilterFor(GetParam().format)),
              GetParam().becomes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProposedName,
    ::testing::Values(
        SuffixRow{"ASuffixReplaced", "/a/sh3-G-INS-i.fas", Format::Nexus, "/a/sh3-G-INS-i.nex"},
        SuffixRow{"ADotBeforeTheSuffix", "sh3.v2-auto.fas", Format::Clustal, "sh3.v2-auto.aln"},
        SuffixRow{"NoSuffix", "family", Format::Stockholm, "family.sto"},
        SuffixRow{"AHiddenFile", ".hidden", Format::Phylip, ".hidden.phy"}),
    RowName());

TEST(SaveDialog, AFilterWithoutASuffixKeepsTheName) {
    EXPECT_EQ(widgets::withFilterSuffix("a.fas", "All Files (*)"), "a.fas");
}

// Pasted text of another format is counted and run as the FASTA it gives; a
// broken record is refused before any run, with its line.
TEST_F(WindowTest, PastedGenBankTextRunsAsItsFastaAndBrokenTextIsRefused) {
    const QByteArray genbank = readAll(dataFile("formats/records.gb"));
    probe().textInput()->setPlainText(QString::fromUtf8(genbank));
    ASSERT_EQ(runToEnd("fftns1"), QStringList{"Alignment complete."});
    const QString fasta = dataFile("formats/records.gb.expected.fa");
    EXPECT_EQ(probe().textOutput()->toPlainText(), QString::fromUtf8(mafftCommand(kFftns1, fasta)));
    // The input's statistics are those of the FASTA, not of the record's text.
    EXPECT_TRUE(probe().textInput()->get_footer_text().startsWith("Sequences: 2, "))
        << probe().textInput()->get_footer_text().toStdString();

    probe().textInput()->setPlainText(
        QString::fromUtf8(genbank.left(genbank.indexOf("ORIGIN") + 40)));
    QString message;
    MessageBoxResponder responder([&](QMessageBox* box) {
        message = box->informativeText();
        box->accept();
    });
    probe().commands().run->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !window->loading() && !inState("running"); }, 60000));
    EXPECT_TRUE(probe().runs()->child() == nullptr);
    EXPECT_TRUE(message.startsWith("The pasted text ")) << message.toStdString();
}
