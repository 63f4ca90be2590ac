{* The second unit with a TBar. Seen from a unit's own comment, names are
   looked up in all units in order: @see(TBar, TBar), @see(Foo.TBar, Foo.TBar),
   @see(TBar.Work, TBar.Work). }
unit Second;

interface

uses
  Foo;

type
  {* The second TBar, derived from the first. }
  TBar = class(Foo.TBar)
    {* Works differently from @see(Foo.TBar.Work, the first TBar's work);
       seen from a member, @see(TBar, TBar) is the class of this unit. }
    procedure Work;
  end;

implementation

end.
