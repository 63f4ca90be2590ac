unit Main;
interface
uses Helper;
procedure Run;
implementation
end.
