// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Adding to an alignment and adjusting directions give the `mafft` command's bytes
// on cases where they change the result; combinations that cannot work are
// refused before any alignment program runs.
#include "stelvane/tandelo/core/methods.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "support/coresupport.h"
#include "support/families.h"
#include "support/rownames.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// A generated DNA family is cut into records, and from these come an alignment, sequences to add,
// fragments and partly reversed input. Each row of the first table is run through the `mafft`
// command and through the in-process analysis, and the bytes must agree. Each row of the second
// table must instead raise a ValueError with a given text. Both tests build their files with
// Inputs and turn a row into settings with askedFor, before ourRun does the work.
QList<QByteArray> records(const QByteArray& fasta) {
    QList<QByteArray> list;
    for (const QByteArray& part : fasta.split('>'))
        if (!part.isEmpty()) list << '>' + part;
    return list;
}

// Keeps the header, joins the sequence lines and walks them backwards, swapping each letter
// through its position in "acgt": aacg becomes cgtt. The letters must be lower-case a, c, g or t,
// since any other gives the index -1, which at() does not accept.
QByteArray reverseComplement(const QByteArray& record) {
    const qsizetype end = record.indexOf('\n');
    QByteArray sequence = record.mid(end + 1).replace('\n', QByteArray()), turned;
    // qsizetype is signed, so the loop ends when i reaches -1, and an empty sequence skips it.
    for (qsizetype i = sequence.size() - 1; i >= 0; --i)
        turned += QByteArray("tgca").at(QByteArray("acgt").indexOf(sequence[i]));
    return record.left(end + 1) + turned + '\n';
}

// Writes every input a row can name. The first ten records are aligned by the `mafft` command, and
// the later ones are what gets added, so no added sequence is already in the alignment.
struct Inputs {
    explicit Inputs(const QTemporaryDir& dir) : dir(dir) {
        const QList<QByteArray> family = records(relatedFamily(kDna, 14, 300, 17));
        const QString unaligned = write("first.fa", family.mid(0, 10).join());
        aligned = write("aligned.fa", mafftCommand(kFftns1, unaligned));
        QByteArray added = family.mid(10).join(), inserted, fragments, mixed;
        for (const QByteArray& r : family.mid(10)) {
            const qsizetype header = r.indexOf('\n') + 1;
            // Puts 24 extra letters after the first 120 bytes of the sequence. They have no
            // counterpart in the alignment, which gives --keeplength something to act on.
            inserted += r.left(header + 120) + "ggggccccaaaattttggggcccc" + r.mid(header + 120);
            // Takes 140 bytes from offset 80 of the sequence. The slice stops before the record's
            // own line end, so one is added to keep the next header on its own line.
            fragments += r.left(header) + r.mid(header + 80, 140) + '\n';
        }
        // Turns records 1, 4, 7 and so on, counting from 0; the first record keeps its direction.
        for (qsizetype i = 0; i < family.size(); ++i)
            mixed += i % 3 == 1 ? reverseComplement(family[i]) : family[i];
        add = write("add.fa", added);
        longer = write("longer.fa", inserted);
        fragment = write("fragments.fa", fragments);
        turned = write("turned.fa", mixed);
        protein = dataFile("sh3-4.fa");
    }
    QString write(const QString& name, const QByteArray& bytes) const {
        FileIO::open(dir.filePath(name), "w")->writeBytes(bytes);
        return dir.filePath(name);
    }
    // Only a reference, so the directory must outlive this object; the tests declare it first.
    const QTemporaryDir& dir;
    QString aligned, add, longer, fragment, turned, protein;
};

// The input and addfile fields are keys for pick, not paths, and an empty addfile means nothing is
// added. The three numbers serve as on/off flags.
struct Addition {
    const char* name;
    const char* method;
    const char* input;
    const char* addfile;
    int fragment, keeplength, adjustdirection;
};

// An unknown key gives a null string, so a new input needs a branch here as well as a file in
// Inputs.
QString pick(const Inputs& in, const QString& which) {
    return which == "aligned"    ? in.aligned
           : which == "add"      ? in.add
           : which == "longer"   ? in.longer
           : which == "fragment" ? in.fragment
           : which == "turned"   ? in.turned
           : which == "protein"  ? in.protein
           : which == "first"    ? in.dir.filePath("first.fa")
                                 : QString();
}

// What the user asked for in the window's additions.
AddedSequences askedFor(const Inputs& in, const Addition& c) {
    AddedSequences asked;
    if (c.addfile[0]) asked.addfile = pick(in, c.addfile);
    asked.fragment = c.fragment;
    asked.keeplength = c.keeplength;
    asked.adjustdirection = c.adjustdirection;
    return asked;
}

// One in-process run as the analysis makes it: checks, input copies, driver.
QByteArray ourRun(const QString& input, const QString& method, const AddedSequences& asked,
                  int threads, QString* strategy = nullptr) {
    // A fresh object for each call, so no settings carry over from one thread count to the next.
    MultipleSequenceAlignment msa(input);
    msa.setStrategyKey(method);
    msa.settings.additions = asked;
    msa.settings.numthreads = threads;
    auto progress = std::make_shared<CaptureStream>();
    msa.log = progress;
    auto printed = std::make_shared<CaptureStream>();
    // The run happens inside the callback, so what it prints is captured and does not mix with the
    // test's own output.
    redirect(standardStreams(), "stdout", TextStreamPtr(printed),
             [&](TextStreamPtr) { msa.run(); });
    if (strategy) *strategy = msa.strategy;
    // The alignment is read from the file pre in the run's target directory while msa still
    // exists.
    return readAll(msa.target + "/pre");
}

class Additions : public ::testing::TestWithParam<Addition> {};

}  // namespace

TEST_P(Additions, IdenticalToTheMafftCommandWithAndWithoutThreads) {
    const Addition& c = GetParam();
    QTemporaryDir dir;
    const Inputs in(dir);
    const AddedSequences asked = askedFor(in, c);
    QStringList options = findMethod(c.method)->mafftOptions;
    if (c.addfile[0]) options << (c.fragment ? "--addfragments" : "--add") << pick(in, c.addfile);
    if (c.keeplength) options << "--keeplength";
    if (c.adjustdirection) options << "--adjustdirection";
    const QString input = pick(in, c.input);
    const QByteArray expected = mafftCommand(options, input);
    // An empty expectation would make the comparisons below meaningless.
    ASSERT_FALSE(expected.isEmpty());
    // It changes the result: without the option the bytes differ.
    if (c.adjustdirection) {
        // The rows that adjust directions add no file, so the method's plain options are the right
        // baseline.
        EXPECT_NE(expected, mafftCommand(findMethod(c.method)->mafftOptions, input));
    }
    if (c.keeplength) {
        // Only --keeplength is taken out and the added file stays, so a difference comes from that
        // option alone. The expected bytes were made earlier and are not affected.
        options.removeAll("--keeplength");
        EXPECT_NE(expected, mafftCommand(options, input));
    }
    for (const int threads : {0, 2})
        EXPECT_EQ(ourRun(input, c.method, asked, threads), expected) << threads;
}

// Both keeplength rows add the longer sequences, because the test demands that the option change
// the bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Additions,
    ::testing::Values(Addition{"add_fftns2", "fftns2", "aligned", "add", 0, 0, 0},
                      Addition{"add_linsi", "linsi", "aligned", "add", 0, 0, 0},
                      Addition{"add_fftnsi", "fftnsi", "aligned", "add", 0, 0, 0},
                      Addition{"add_keeplength", "fftns2", "aligned", "longer", 0, 1, 0},
                      Addition{"addfragments_fftns2", "fftns2", "aligned", "fragment", 1, 0, 0},
                      Addition{"addfragments_keeplength", "fftns1", "aligned", "longer", 1, 1, 0},
                      Addition{"addfragments_linsi", "linsi", "aligned", "fragment", 1, 0, 0},
                      Addition{"adjustdirection_fftns2", "fftns2", "turned", "", 0, 0, 1},
                      Addition{"adjustdirection_ginsi", "ginsi", "turned", "", 0, 0, 1}),
    RowName());

namespace {

// The base part is filled by the inner braces of each row, so askedFor takes a refused row just as
// it takes an accepted one.
struct RefusedRow : Addition {
    const char* says;
};

class RefusedCombination : public ::testing::TestWithParam<RefusedRow> {};

}  // namespace

TEST_P(RefusedCombination, IsRefusedBeforeAnyAlignmentProgram) {
    const RefusedRow& c = GetParam();
    QTemporaryDir dir;
    const Inputs in(dir);
    try {
        // Reaching the next statement means nothing was refused. Inputs has already run the
        // `mafft` command by now; the refusal concerns only this call.
        ourRun(pick(in, c.input), c.method, askedFor(in, c), 0);
        ADD_FAILURE() << c.says;
    } catch (const ValueError& e) {
        EXPECT_TRUE(e.message().contains(c.says)) << e.what();
    }
}

// Several rows differ from an accepted one in a single field: FragmentsWithGinsi is
// addfragments_linsi with another method, and TurningProteins is adjustdirection_fftns2 with a
// protein input. That ties the refusal to the changed field.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCombination,
    ::testing::Values(RefusedRow{{"AddingToAnUnalignedInput", "fftns2", "first", "add", 0, 0, 0},
                                 "The input is not an alignment"},
                      RefusedRow{{"KeeplengthWithoutAdding", "fftns2", "aligned", "", 0, 1, 0},
                                 "give --add or --addfragments too"},
                      RefusedRow{{"AddingWithPartTree", "parttree", "aligned", "add", 0, 0, 0},
                                 "PartTree cannot add"},
                      RefusedRow{{"FragmentsWithGinsi", "ginsi", "aligned", "fragment", 1, 0, 0},
                                 "not G-INS-i"},
                      RefusedRow{{"TurningProteins", "fftns2", "protein", "", 0, 0, 1},
                                 "The input holds protein"}),
    RowName());
