// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Names that tree programs read as they are: MrBayes takes no quoted NEXUS
// name, FastTree writes an unreadable tree from ( ) , : in a name, PhyML
// refuses ','. Every byte outside [A-Za-z0-9_.] becomes '_', a name of
// digits alone (a taxon number in NEXUS) or none gets "seq_" before it, and
// names that become one are numbered (_2, _3, ...). The map gives each name
// written with the one it stands for.
//
//   const SafeNames safe = safeNames(alignment);
//   writeAlignment(Format::Nexus, safe.fasta, "family.nex");
//   saveFile("family.nex.names.tsv", safe.map);   // "A0A_9SAUR_30_374\tA0A/9SAUR/30-374"

#include <QByteArray>

namespace stelvane::tandelo {

struct SafeNames {
    QByteArray fasta;  // the alignment with the names replaced
    QByteArray map;    // a line per row: the name written, a tab, the name it was
    int renamed = 0;   // rows whose name changed
};
SafeNames safeNames(const QByteArray& alignment);

}  // namespace stelvane::tandelo
