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

namespace {

struct OpenedRow {
    const char* name;
    const char* file;    // under the tests' data
    const char* format;  // as the output pane's title says it; null: sequences only
    int rows = 0, columns = 0;
    const char* sequences = nullptr;  // its sequences without gaps, as FASTA
};

class OpenedAlignment : public WindowTest, public ::testing::WithParamInterface<OpenedRow> {};

// A record's residues without gaps, upper case, as the expected FASTA of each file lists them.
QList<QByteArray> residuesOf(const QByteArray& fasta) {
    QList<QByteArray> found;
    for (const QByteArray& line : fasta.split('\n')) {
        if (line.startsWith('>'))
            found << QByteArray();
        else if (!found.isEmpty())
            found.last() += line;
    }
    for (QByteArray& residues : found) residues = residues.replace('-', "").toUpper();
    return found;
}

}  // namespace

// An aligned file shows in the alignment view as it is, gaps kept, with no run;
// the input shows its sequences, which Run aligns again.
TEST_P(OpenedAlignment, ShowsTheRowsAsRead) {
    const OpenedRow& row = GetParam();
    const QString base = QFileInfo(row.file).fileName();
    openFile(writeFile(base, readAll(dataFile(row.file))));
    if (!row.format) {
        EXPECT_TRUE(inState("idle/output.none"));
        EXPECT_EQ(probe().panes()->outputPane()->view()->model(), nullptr);
        return;
    }
    ASSERT_TRUE(inState("idle/output.opened"));
    const auto view = viewOf(*window);
    EXPECT_EQ(view.value("output title"),
              QStringLiteral("‣ Alignment - %1 (%2)").arg(base, row.format));
    EXPECT_EQ(view.value("save"), "shown enabled");
    EXPECT_TRUE(
        view.value("output footer").endsWith(QStringLiteral("Columns: %1").arg(row.columns)))
        << view.value("output footer").toStdString();
    EXPECT_TRUE(view.value("input footer")
                    .endsWith("Opened as an alignment; Run aligns its "
                              "sequences again."));
    const auto model = probe().panes()->outputPane()->view()->model();
    ASSERT_TRUE(model && model->isAligned());
    ASSERT_EQ(model->rowCount(), row.rows);
    EXPECT_EQ(model->columnCount(), row.columns);
    // Gaps kept where the file has them: without them, each row is its sequence.
    const QList<QByteArray> residues = residuesOf(readAll(dataFile(row.sequences)));
    ASSERT_EQ(residues.size(), row.rows);
    bool gapped = false;
    for (int r = 0; r < row.rows; ++r) {
        QByteArray cells = model->row(r).toByteArray();
        gapped = gapped || cells.contains('-') || cells.contains('.');
        EXPECT_EQ(cells.replace('-', "").replace('.', "").toUpper(), residues[r]) << r;
    }
    EXPECT_TRUE(gapped);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, OpenedAlignment,
    ::testing::Values(OpenedRow{"Clustal", "formats/clustal.aln", "Clustal", 5, 192,
                                "formats/clustal.expected.fa"},
                      OpenedRow{"Stockholm", "formats/twoblocks.sto", "Stockholm", 5, 192,
                                "formats/twoblocks.expected.fa"},
                      OpenedRow{"InterleavedPhylip", "formats/interleaved.phy", "PHYLIP", 5, 130,
                                "formats/interleaved.phy.expected.fa"},
                      OpenedRow{"RelaxedPhylip", "formats/sequential-relaxed.phy", "PHYLIP", 5, 130,
                                "formats/sequential-relaxed.expected.fa"},
                      OpenedRow{"InterleavedNexus", "formats/interleaved.nex", "NEXUS", 5, 130,
                                "formats/interleaved.nex.expected.fa"},
                      OpenedRow{"SequentialNexus", "formats/sequential.nex", "NEXUS", 3, 192,
                                "formats/sequential.nex.expected.fa"},
                      OpenedRow{"AlignedFasta", "formats/aligned.fa", "FASTA", 5, 192,
                                "formats/aligned.expected.fa"},
                      OpenedRow{"FastaOfUnequalRows", "sh3-4.fa", nullptr},
                      OpenedRow{"GenBank", "formats/records.gb", nullptr}),
    RowName());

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
