{* A unit whose page cannot be written, so its classes are skipped too. }
unit Beta;

interface

type
  {* Never written. }
  TInBeta = class
  end;

{* Listed on the overview pages all the same. }
procedure Run;

implementation

end.
