unit Tiny;
interface
{* Does nothing. }
procedure Nothing;
implementation
procedure Nothing; begin end;
end.
