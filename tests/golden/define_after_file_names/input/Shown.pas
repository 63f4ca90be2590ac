unit Shown;
interface
{$IFDEF SHOW}
const Shown = 1;
{$ELSE}
const Hidden = 1;
{$ENDIF}
implementation
end.
