{* A single small unit. }
unit Solo;

interface

type
  {* A widget. }
  TWidget = class
  public
    {* Shows it. }
    procedure Show;
  end;

{* Starts. }
procedure Start;

implementation

end.
