{* The first unit. Its class Gamma takes the page name Gamma.html before the
   unit Gamma is reached. }
unit Alpha;

interface

type
  {* A class named like a later unit. }
  Gamma = class
    {* Runs. }
    procedure Run;
  end;

  {* A class named like the index page. }
  Index = class
    {* A member, reached through the class page. }
    Position: Integer;
  end;

  {* A class named like an overview page, in other letter case. }
  allclass = class
  end;

implementation

end.
