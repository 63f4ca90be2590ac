unit Second;
interface
{$IFDEF FROMFIRST}
const Carried = 1;
{$ELSE}
const Lost = 1;
{$ENDIF}
implementation
end.
