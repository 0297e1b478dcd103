#include "lazarus/event_signatures.h"

#include <array>

namespace porter::lazarus {
namespace {

constexpr auto kSignatures = std::to_array<EventSignature>({
    // TTreeView.OnCompare: the LCL's has no Data.
    {"tobject;ttreenode;ttreenode;integer;var integer", "", SignatureFix::DropParameter, 3, {}},
    // OnHelp of the application and the forms: Data holds a pointer.
    {"word;integer;var boolean", "boolean", SignatureFix::RetypeParameter, 1, "PtrInt"},
    // TPicture's and TImage's OnProgress: the handler may stop the reading;
    // the stages (psStarting...) are FPImage's.
    {"tobject;tprogressstage;byte;boolean;const trect;const string", "", SignatureFix::AddParameters, 0,
     "var Continue: Boolean", "FPImage"},
    // A client dataset's OnReconcileError: the LCL's dataset in memory
    // applies no updates to a server.
    {"tcustomclientdataset;ereconcileerror;tupdatekind;var treconcileaction", "", SignatureFix::DelphiOnly, 0, {}},
    // TMenuItem.OnDrawItem: the item's state instead of Selected.
    {"tobject;tcanvas;trect;boolean", "", SignatureFix::Tell, 0,
     "gestionnaire OnDrawItem d'un menu : la LCL passe l'état de l'élément (AState: TOwnerDrawState, "
     "odSelected in AState) au lieu de Selected ; à réécrire pour FPC"},
});

}  // namespace

const EventSignature* findEventSignature(std::string_view parameters, std::string_view result) {
    for (const EventSignature& row : kSignatures) {
        if (row.parameters == parameters && row.result == result) return &row;
    }
    return nullptr;
}

}  // namespace porter::lazarus
